#!/usr/bin/env bash
# Builds Vantrel for 64-bit Windows (the win64 preset) and packs the installed, portable folder two
# ways: build/win64/vantrel-<version>-win64.zip, whose vantrel.exe runs as it is wherever it is
# unzipped, and the per-user installer build/win64/vantrel-<version>-win64-setup.exe
# (scripts/make-installer.sh). Prints the zip's path, then the installer's.
set -euo pipefail
cd "$(dirname "$0")/.."

build="$PWD/build/win64"
cmake --preset win64 >/dev/null
# Only what the package holds: the program and its application code (the engine and the plug-ins
# come with the program).
cmake --build --preset win64 -j "$(nproc)" --target vantrel app >&2

# The program's name and version as the project defines them.
cached() { sed -n "s/^$1:STATIC=//p" "$build/CMakeCache.txt"; }
name="$(cached CMAKE_PROJECT_NAME)-$(cached CMAKE_PROJECT_VERSION)-win64"

stage="$build/package"
rm -rf "$stage"
# The linker has stripped the release build already (strip would write the time into each binary).
cmake --install "$build" --prefix "$stage/$name" >/dev/null

zip_file="$build/$name.zip"
rm -f "$zip_file"
# Fixed times and order, so that the same build packs to the same bytes.
find "$stage/$name" -exec touch -h -d '2020-01-01 00:00:00 UTC' {} +
(cd "$stage" && find "$name" -print | LC_ALL=C sort | zip -q -X -9 "$zip_file" -@)
installer="$build/$name-setup.exe"
scripts/make-installer.sh "$stage/$name" "$(cached CMAKE_PROJECT_VERSION)" "$installer"
echo "$zip_file"
echo "$installer"
