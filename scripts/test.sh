#!/usr/bin/env bash
# Builds and runs every test: the normal build, the Debian package (validated, unpacked and
# started), clang-tidy over the sources, the same tests under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, the Windows program cross-built, packed (zip and
# installer, each built twice to the same bytes) and run under Wine, and the format check.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
status=0
step() { echo; echo "=== $*"; }

step "Format check"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
    echo "Run: git ls-files '*.cpp' '*.h' | xargs clang-format -i"
    status=1
fi

step "Build and test"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs" || status=1

step "Debian package: built, validated, unpacked and started"
scripts/test-deb.sh || status=1

step "clang-tidy"
# The program's own sources in the default build's compile database, with the checks in
# .clang-tidy; the moc's generated files and the libraries' headers are left out. Each file costs
# about 20 s of processor time (mostly Qt's headers), so the tests, benchmarks and tools, twice as
# many files again, are checked on demand: VANTREL_TIDY_ALL=1 scripts/test.sh. Only the findings
# are shown.
tidy_folders="app|engine|host|plugins"
[ "${VANTREL_TIDY_ALL:-0}" = 1 ] && tidy_folders="$tidy_folders|tests|benchmarks|tools"
if ! run-clang-tidy -p build/default -j "$jobs" -quiet \
    "^$PWD/($tidy_folders)/" >build/clang-tidy.log 2>&1; then
    grep -v -e '^clang-tidy' -e ' warnings\? generated\.$' build/clang-tidy.log || true
    echo "Every finding is an error: fix it, or turn its check off in .clang-tidy with the reason"
    status=1
fi

step "Build and test with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# The preset sets the sanitizers' options, leak checking with tests/lsan.supp included; the
# processes a test starts inherit them.
ctest --preset asan -j "$jobs" -LE no-sanitizer || status=1

if [ -x scripts/test-win64.sh ]; then
    step "Windows host under Wine"
    scripts/test-win64.sh || status=1
fi

exit $status
