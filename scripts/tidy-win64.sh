#!/usr/bin/env bash
# clang-tidy, with the checks in .clang-tidy, over the sources that only the Windows build
# compiles (the Win32 host and the *_win32.cpp units; the host's tests too with
# VANTREL_TIDY_ALL=1, as in scripts/test.sh), from the compile database of build/win64
# (scripts/test-win64.sh makes it). clang reads them as MinGW-w64 reads them: its
# target, and MinGW's C++ library and Windows headers in place of the machine's. Only the
# findings are shown; the exit status is not 0 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

database=build/win64/compile_commands.json
if [ ! -f "$database" ]; then
    echo "No $database: run scripts/test-win64.sh first." >&2
    exit 1
fi
compiler=x86_64-w64-mingw32-g++-posix
tidy=build/win64-tidy
mkdir -p "$tidy"
# One entry per file, without the GCC options that clang does not know.
python3 - "$database" "$tidy/compile_commands.json" <<'PY'
import json, sys
entries, seen = [], set()
for entry in json.load(open(sys.argv[1])):
    if entry["file"] in seen:
        continue
    seen.add(entry["file"])
    entry["command"] = entry["command"].replace(" -fno-keep-inline-dllexport", "")
    entries.append(entry)
json.dump(entries, open(sys.argv[2], "w"), indent=1)
PY

# MinGW's C++ library and Windows headers; GCC's own intrinsic headers stay clang's.
arguments=(-extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++)
while read -r folder; do
    arguments+=("-extra-arg=-isystem$folder")
done < <(echo | "$compiler" -E -x c++ - -v 2>&1 |
    sed -n '/#include <...> search starts/,/End of search/p' | grep '^ ' |
    grep -v -e '/include$' -e '/include-fixed$' | sed 's/^ *//')
arguments+=("-extra-arg=-isystem/usr/x86_64-w64-mingw32/include")

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
host="host/win32/[^/]*\.cpp$"
[ "${VANTREL_TIDY_ALL:-0}" = 1 ] && host="host/win32/"
log=build/clang-tidy-win64.log
if ! run-clang-tidy -p "$tidy" -j "$jobs" -quiet "${arguments[@]}" \
    "^$PWD/($host|(app|engine|plugins)/.*_win32\.cpp$)" >"$log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -e '^clang-tidy' -e ' warnings\? generated\.$' || true
    exit 1
fi
