#!/usr/bin/env bash
# Builds the per-user Windows installer of an installed program folder with Debian's NSIS:
#   scripts/make-installer.sh FOLDER VERSION OUTPUT.exe
# FOLDER is what `cmake --install` laid out for the win64 preset (scripts/package-win64.sh calls
# this with its own); the installer carries exactly its files and the uninstaller removes exactly
# them. The product's name, the organisation, the application user model ID and the year of the
# copyright come from the win64 build's cache.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=$(realpath "$1")
version=$2
output=$(realpath -m "$3")
build="$PWD/build/win64"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
organization=$(cached VANTREL_PACKAGE_ORGANIZATION)
app_id=$(cached VANTREL_PACKAGE_APP_ID)
product=$(cached VANTREL_PACKAGE_DISPLAY_NAME)
copyright_year=$(cached VANTREL_PACKAGE_COPYRIGHT_YEAR)
if [ -z "$organization" ] || [ -z "$app_id" ] || [ -z "$product" ] || [ -z "$copyright_year" ]; then
    echo "The win64 build is not configured: run cmake --preset win64 first." >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The installer's and the uninstaller's icon: the mark's PNGs in one .ico (each image stored as
# PNG, which Windows reads from Vista on): a directory of 16-byte entries, then the images.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
icons=(packaging/icons/hicolor/16x16/apps/vantrel.png packaging/icons/hicolor/32x32/apps/vantrel.png
       packaging/icons/hicolor/48x48/apps/vantrel.png assets/vantrel.png)
sides=(16 32 48 0)
{
    le16 0; le16 1; le16 ${#icons[@]}
    offset=$((6 + 16 * ${#icons[@]}))
    for i in "${!icons[@]}"; do
        size=$(stat -c %s "${icons[$i]}")
        printf "\\x$(printf %02x "${sides[$i]}")\\x$(printf %02x "${sides[$i]}")\\x00\\x00"
        le16 1; le16 32; le32 "$size"; le32 "$offset"
        offset=$((offset + size))
    done
    cat "${icons[@]}"
} >"$work/vantrel.ico"

# What the uninstaller removes: every file, then every folder, deepest first.
(
    cd "$folder"
    find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
) >"$work/files.nsh"

size_kb=$(du -sk --apparent-size "$folder" | cut -f1)
IFS=. read -r major minor patch _ <<<"$version.0.0.0"
makensis -V2 -NOCD \
    -DVERSION="$version" -DVERSION_QUAD="$major.${minor:-0}.${patch:-0}.0" \
    -DPRODUCT="$product" -DORGANIZATION="$organization" -DAPP_ID="$app_id" \
    -DCOPYRIGHT_YEAR="$copyright_year" \
    -DSTAGE="$folder" -DNOTICES="$folder/THIRD-PARTY-NOTICES.txt" -DICON="$work/vantrel.ico" \
    -DSIZE_KB="$size_kb" -DFILE_LIST="$work/files.nsh" -DOUTFILE="$output" \
    packaging/windows/vantrel.nsi >&2
