#!/usr/bin/env bash
# Whole-process figures of Vantrel beside a bare Qt Widgets window, for docs/benchmarks.md: the
# time from starting the process to its first frame on the screen and the resident memory after
# start (startup_probe, which also runs the application's root without the engine), without a
# session bus, with one but no desktop portal on it, and with a portal that prefers dark; the
# processor time taken while a schedule runs (cpu_probe); and start-up and a change of tab with
# default schedules of 10 to 1,000,000 segments (scale_probe); and, beside the bare window, the
# instructions (callgrind), time and memory to the first frame that shows the schedule with no
# file, a 20-segment default and a 3 MB file, beside the bare window and the same window with one
# line of text (schedule_frame_probe).
# Not a test: nothing here passes or fails.
#
#   benchmarks/startup/run.sh [RUNS] [CPU_SECONDS] [BUILD_DIR] [SCALE_RUNS] [OTHER_VANTREL]
#
# OTHER_VANTREL, an installed vantrel of another version, runs beside this one in every start-up
# figure.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-20}
cpu_seconds=${2:-60}
build=${3:-build/startup-bench}
scale_runs=${4:-5}
other=${5:-}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target vantrel app bare_window text_window direct_app startup_probe \
    cpu_probe fake_portal scale_probe schedule_frame_probe

work=$(mktemp -d)
xvfb_pid=
bus_pid=
portal_pid=
cleanup() {
    for pid in "$portal_pid" "$bus_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    done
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
programs=("$PWD/$build/bin/bare_window" "$PWD/$build/bin/direct_app" "$work/prefix/bin/vantrel")
if [ -n "$other" ]; then programs+=("$(realpath "$other")"); fi
echo "== Start-up and memory, no session bus: $runs interleaved runs each, medians; ratios to the bare window"
"$build/bin/startup_probe" "$runs" "${programs[@]}"

# A session bus of its own: the programs ask the desktop portal for the light or dark setting.
dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/bus" 2>/dev/null &
bus_pid=$!
while [ ! -s "$work/bus" ]; do sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
echo
echo "== Start-up on a session bus without a portal"
"$build/bin/startup_probe" "$runs" "${programs[@]}"

"$build/bin/fake_portal" 1 >"$work/portal" &
portal_pid=$!
while ! grep -q ready "$work/portal" 2>/dev/null; do sleep 0.05; done
echo
echo "== Start-up on a session bus with a portal that prefers dark"
"$build/bin/startup_probe" "$runs" "${programs[@]}"
kill "$portal_pid" "$bus_pid"
wait "$portal_pid" "$bus_pid" 2>/dev/null || true
portal_pid=
bus_pid=
unset DBUS_SESSION_BUS_ADDRESS
echo
echo "== Processor time while a schedule runs on the Timer tab, over $cpu_seconds s"
"$build/bin/cpu_probe" "$cpu_seconds" "$work/prefix/bin/vantrel"
echo
echo "== Start-up and a change of tab with a default schedule of N segments, $scale_runs runs each"
"$build/bin/scale_probe" "$scale_runs" "$work/prefix/bin/vantrel" 20 10 1000 10000 1000000
echo
echo "== To the first frame that shows the schedule, beside the bare window and the window with one line of text: callgrind, $runs interleaved runs"
"$build/bin/schedule_frame_probe" "$runs" "$PWD/$build/bin/bare_window" "$PWD/$build/bin/text_window" \
    "$work/prefix/bin/vantrel"
