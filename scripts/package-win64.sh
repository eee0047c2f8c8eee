#!/usr/bin/env bash
# Builds Vantrel for 64-bit Windows (the win64 preset) and packs the installed, portable folder as
# build/win64/vantrel-<version>-win64.zip: unzipped anywhere, its vantrel.exe runs as it is.
# Prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."

build="$PWD/build/win64"
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$(nproc)" >&2

# The program's name and version as the project defines them.
cached() { sed -n "s/^$1:STATIC=//p" "$build/CMakeCache.txt"; }
name="$(cached CMAKE_PROJECT_NAME)-$(cached CMAKE_PROJECT_VERSION)-win64"

stage="$build/package"
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null

zip_file="$build/$name.zip"
rm -f "$zip_file"
# Fixed times and order, so that the same build packs to the same bytes.
find "$stage/$name" -exec touch -h -d '2020-01-01 00:00:00 UTC' {} +
(cd "$stage" && find "$name" -print | LC_ALL=C sort | zip -q -X -9 "$zip_file" -@)
echo "$zip_file"
