#!/usr/bin/env bash
# Whole-process figures of Vantrel beside a bare Qt Widgets window, for docs/benchmarks.md: the
# time from starting the process to its first frame on the screen and the resident memory after
# start (startup_probe, which also runs the application's root without the engine), the processor
# time taken while a schedule runs (cpu_probe), and start-up and a change of tab with default
# schedules of 10 to 1,000,000 segments (scale_probe).
# Not a test: nothing here passes or fails.
#
#   benchmarks/startup/run.sh [RUNS] [CPU_SECONDS] [BUILD_DIR] [SCALE_RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-20}
cpu_seconds=${2:-60}
build=${3:-build/startup-bench}
scale_runs=${4:-5}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target vantrel app bare_window direct_app startup_probe cpu_probe \
    scale_probe

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null

# A world of its own: no user data, no desktop services, and a screen with the classic stipple
# that no program paints, so that a window's first frame can be seen arriving.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -retro -noreset 3>"$work/display" \
    2>/dev/null &
xvfb_pid=$!
while [ ! -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

# bare_window is the floor; direct_app shows the application's root in a plain Qt window, without
# the engine and the host, so that the difference to vantrel is what they cost.
echo "== Start-up and memory: $runs interleaved runs each, medians; ratios to the bare window"
"$build/bin/startup_probe" "$runs" "$PWD/$build/bin/bare_window" "$PWD/$build/bin/direct_app" \
    "$work/prefix/bin/vantrel"
echo
echo "== Processor time while a schedule runs on the Timer tab, over $cpu_seconds s"
"$build/bin/cpu_probe" "$cpu_seconds" "$work/prefix/bin/vantrel"
echo
echo "== Start-up and a change of tab with a default schedule of N segments, $scale_runs runs each"
"$build/bin/scale_probe" "$scale_runs" "$work/prefix/bin/vantrel" 20 10 1000 10000 1000000
