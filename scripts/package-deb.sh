#!/usr/bin/env bash
# Builds the Debian package of Vantrel with Debian's own tools (debian/, dpkg-buildpackage) into
# build/deb/ and prints its path: build/deb/vantrel_<version>_amd64.deb. Its dependencies come
# from the built binaries (dh_shlibdeps).
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/deb
mkdir -p "$out"
version=$(dpkg-parsechangelog -S Version)
rm -f "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes
# Unsigned, binary only; the .buildinfo and .changes beside the package, not in the folder above
# the tree.
dpkg-buildpackage -b -us -uc -j"$(nproc)" \
    --buildinfo-option=-u"$out" --buildinfo-file="$out/vantrel_${version}_amd64.buildinfo" \
    --changes-option=-u"$out" --changes-file="$out/vantrel_${version}_amd64.changes" >&2
echo "$PWD/$out/vantrel_${version}_amd64.deb"
