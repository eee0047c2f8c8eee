#!/usr/bin/env bash
# Start-up of the Windows program under Wine beside a bare Qt window built with the same Qt for
# Windows: the time from starting the program to its window "Vantrel" (or "Bare") being shown, and
# the resident memory of its process 2 s later. RUNS runs of each, interleaved, after one warm-up
# start of the Wine prefix. Prints one line a run and the medians.
#   benchmarks/startup/run-win64.sh [RUNS=10]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-10}

# The zip's folder (the first line the package script prints), and the bare window beside it.
package=$(scripts/package-win64.sh | sed -n 1p)
cmake --build --preset win64 --target bare_window >/dev/null
installed="$(dirname "$package")/package/$(basename "${package%.zip}")"
# The bare window runs from a copy of the package, beside the same Qt DLLs.
. scripts/wine-session.sh
cp -r "$installed" "$work/program"
cp build/win64/benchmarks/bare_window.exe "$work/program/"

# The Wine server stays up between the runs, as it does for a user's session.
"$wineserver_program" -p || true
"$wine_program" cmd /c echo >/dev/null 2>&1 || true

# measure EXE TITLE: prints "EXE seconds kB".
measure() {
    local start end pid
    start=$(date +%s.%N)
    "$wine_program" "$work/program/$1" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s.%N)
    sleep 2
    echo "$1 $(echo "$end - $start" | bc) $(awk '/VmRSS/ {print $2}' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    while xdotool search --name "^$2\$" >/dev/null 2>&1; do sleep 0.05; done
}

for _ in $(seq 1 "$runs"); do
    measure vantrel.exe Vantrel
    measure bare_window.exe Bare
done | tee "$work/runs.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for program in vantrel.exe bare_window.exe; do
    echo "$program: shown after $(grep "^$program " "$work/runs.txt" | cut -d' ' -f2 | median) s," \
         "$(grep "^$program " "$work/runs.txt" | cut -d' ' -f3 | median) kB resident (medians)"
done
echo "package: $(stat -c %s "$package") bytes"
