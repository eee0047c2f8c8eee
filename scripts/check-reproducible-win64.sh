#!/usr/bin/env bash
# Checks that the Windows package builds to the same bytes from the same sources in another
# folder at another time:
#   scripts/check-reproducible-win64.sh QT_DIR ZIP INSTALLER
# ZIP and INSTALLER are this tree's packages (scripts/package-win64.sh). The tree's files as they
# are (committed or not) are copied to build/reproduce/vantrel, with ../shared beside it, built
# and packed there, and both packages compared byte for byte. The installed files must not hold
# the folder of either build. The copy stays, so that a later run builds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

qt_dir=$(realpath "$1")
zip_file=$2
installer=$3

base="$PWD/build/reproduce"
copy="$base/vantrel"
mkdir -p "$copy"
# The same relation to ../shared as the tree has.
ln -sfn "$(realpath ../shared)" "$base/shared"
# The tree's files as they are, with their times, so that an unchanged file is not built again;
# whatever else was there before (files gone from the tree) goes, the build folder stays.
find "$copy" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$copy"

echo "--- the same sources built in $copy"
(cd "$copy" && cmake --preset win64 -DVANTREL_QT_WINDOWS_DIR="$qt_dir" >/dev/null)
{ read -r other_zip; read -r other_installer; } < <("$copy/scripts/package-win64.sh" 2>"$base/package.log") ||
    { cat "$base/package.log"; exit 1; }

status=0
for pair in "$zip_file $other_zip" "$installer $other_installer"; do
    read -r ours theirs <<<"$pair"
    if cmp -s "$ours" "$theirs"; then
        echo "$(basename "$ours"): the same bytes ($(sha256sum "$ours" | cut -c1-16))"
    else
        echo "$(basename "$ours") differs from the one built in the other folder: $theirs"
        status=1
    fi
done
stage="$(dirname "$zip_file")/package"
for folder in "$PWD" "$copy"; do
    if found=$(grep -r -l -a -F "$folder" "$stage" "$copy/build/win64/package"); then
        echo "The package holds the build folder $folder:"
        echo "$found"
        status=1
    fi
done
exit $status
