#!/usr/bin/env bash
# Cross-builds Vantrel for Windows with MinGW-w64 against Qt for Windows, packs it, and runs under
# Wine on a virtual screen (1920 x 1080) the host's own tests (against the test engine), the
# storage's tests, the tests of the application's Windows desktop services and the end-to-end
# tests of the installed program: once at 96 DPI (everything), then at 144 and 168 DPI (the tests
# whose names start with Dpi), where the scaled window no longer fits the screen.
# Needs the packages mingw-w64, wine, wine64, xvfb and imagemagick (scripts/setup.sh installs them)
# and Qt for Windows in ../shared/qt6-windows (or where VANTREL_QT_WINDOWS_DIR points).
set -euo pipefail
cd "$(dirname "$0")/.."

qt_dir=${VANTREL_QT_WINDOWS_DIR:-$PWD/../shared/qt6-windows}
if [ ! -f "$qt_dir/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    script=$(realpath -m "$PWD/../shared/tools/build-qt-windows.sh")
    echo "Qt for Windows is missing: there is no $(realpath -m "$qt_dir")/lib/cmake/Qt6." >&2
    echo "Build it with $script $(realpath -m "$qt_dir") (about 45 minutes on two cores)," >&2
    echo "or set VANTREL_QT_WINDOWS_DIR to a copy." >&2
    exit 1
fi

start=$(date +%s)
cmake --preset win64 -DVANTREL_QT_WINDOWS_DIR="$(realpath "$qt_dir")" >/dev/null
package=$(scripts/package-win64.sh)
echo "Package: $package ($(stat -c %s "$package") bytes)"
installed="${package%.zip}"
installed="$(dirname "$installed")/package/$(basename "$installed")"
tests="$PWD/build/win64/host-tests"

# A fresh Wine prefix on a virtual screen of its own, both gone when this script ends.
. scripts/wine-session.sh

passed=0
failed=0
# run_tests PROGRAM DPI [NAME...]: one test program of host-tests/, its result added to the counts.
run_tests() {
    local program=$1 dpi=$2
    shift 2
    echo "--- $program at $dpi DPI"
    local status=0
    VANTREL_TEST_EXPECTED_DPI=$dpi timeout 900 "$wine_program" "$tests/$program.exe" "$@" \
        | tr -d '\r' | tee "$work/tests.txt" || status=$?
    local summary
    summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$work/tests.txt" | tail -n1 || true)
    if [ -z "$summary" ]; then
        echo "The test program ended without a result (exit status $status)."
        failed=$((failed + 1))
        return
    fi
    passed=$((passed + $(echo "$summary" | cut -d' ' -f1)))
    failed=$((failed + $(echo "$summary" | cut -d' ' -f3)))
    if [ "$status" -ne 0 ] && [ "$(echo "$summary" | cut -d' ' -f3)" = 0 ]; then
        failed=$((failed + 1))
    fi
}

# The end-to-end tests find the installed program through this, as a Windows path.
export VANTREL_E2E_PROGRAM_FOLDER="Z:${installed//\//\\}"
export VANTREL_E2E_SCHEDULES_FIXTURE="Z:${PWD//\//\\}\\tests\\fixtures\\schedules_week.json"

run_tests vantrel_win32_tests 96
run_tests vantrel_storage_tests 96
run_tests vantrel_app_win32_tests 96
run_tests vantrel_e2e 96

# Wine takes the screen's DPI from the user's LogPixels when its server starts.
for dpi in 144 168; do
    wine_reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
    restart_wineserver
    run_tests vantrel_win32_tests "$dpi" Dpi
    run_tests vantrel_e2e "$dpi" Dpi
done

echo "Windows: $passed passed, $failed failed in $(($(date +%s) - start)) s"
[ "$failed" -eq 0 ]
