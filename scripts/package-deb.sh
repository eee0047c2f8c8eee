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
# debhelper gives the build a home of its own; the compiler cache stays the user's, so that a
# second package build compiles only what changed.
if command -v ccache >/dev/null; then
    CCACHE_DIR=$(ccache -k cache_dir)
    export CCACHE_DIR
fi
# Unsigned, binary only; the .buildinfo and .changes beside the package, not in the folder above
# the tree.
dpkg-buildpackage -b -us -uc -j"$(nproc)" \
    --buildinfo-option=-u"$out" --buildinfo-file="$out/vantrel_${version}_amd64.buildinfo" \
    --changes-option=-u"$out" --changes-file="$out/vantrel_${version}_amd64.changes" >&2
echo "$PWD/$out/vantrel_${version}_amd64.deb"
