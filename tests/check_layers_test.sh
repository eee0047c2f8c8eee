#!/usr/bin/env bash
# The include check (scripts/check-layers.sh) against a small tree with one include of each
# kind: it must name every wrong one by its file and line, and pass the others.
#
#   tests/check_layers_test.sh <the check> <scratch folder>
set -euo pipefail
check=$1
tree=$2/app
rm -rf "$tree"

# Each case: a file of the tree | the include on its second line | the start of what the check
# says about that line, nothing when the include is allowed.
cases=(
    'model/clock.h|"model/result.h"|'
    'schedule.cpp|"model/clock.h"|'
    'storage/file.cpp|"schedule.h"|'
    'ui/screen.cpp|"storage/file.h"|'
    'ui/screen.h|"vantrel/app_api.h"|'
    'platform/portal.cpp|"color_scheme.h"|'
    'entry.cpp|"main.h"|'
    'ui/widgets/row.cpp|<QString>|'
    'style/paint.cpp|"paint.moc"|'
    'model/result.h|"storage/file.h"|includes "storage/file.h" of the storage layer, above the model layer'
    'timer.h|"theme.h"|includes "theme.h" of the ui layer, above the model layer'
    'schedule_repo.h|"ui/screen.h"|includes "ui/screen.h" of the ui layer, above the storage layer'
    'storage/file.h|"entry.cpp"|includes "entry.cpp" of the entry layer, above the storage layer'
    'main.h|<model/clock.h>|includes <model/clock.h>: headers of app/ are included in quotes'
    'storage/lock.cpp|"file.h"|includes "file.h" from its own folder: name it from app/, "storage/file.h"'
    'ui/view.cpp|"../storage/file.h"|includes "../storage/file.h" from its own folder: name it from app/, "storage/file.h"'
    'theme.cpp|"clock.h"|includes "clock.h", which is no header of app/ named from app/ nor one that app/ may use from outside: "model/clock.h"?'
    'actions.cpp|"stopwatch.h"|includes "stopwatch.h", which is no header of app/'
    'model/text.cpp|"vantrel/app_api.h"|includes "vantrel/app_api.h", the engine'"'"'s application API, which the model layer may not use'
    'schedule_repo.cpp|"color_scheme.h"|includes "color_scheme.h", the desktop portal'"'"'s colour scheme, which the storage layer may not use'
    'helpers.cpp|<vector>|belongs to no layer'
)

for case in "${cases[@]}"; do
    IFS='|' read -r path included said <<<"$case"
    mkdir -p "$(dirname "$tree/$path")"
    printf '#pragma once\n#include %s\n' "$included" >"$tree/$path"
done
# Headers that the cases include and that no case writes; and a unit with no lines at all.
for path in main.h schedule.h theme.h; do
    [ -e "$tree/$path" ] || printf '#pragma once\n' >"$tree/$path"
done
: >"$tree/empty.cpp"

status=0
out=$("$check" "$tree") || status=$?
failures=()
[ "$status" -eq 1 ] || failures+=("the check ended with $status, not 1, on wrong includes")
expected=1
grep -qF 'app/empty.cpp:1: belongs to no layer: a unit goes in model/, storage/,' <<<"$out" ||
    failures+=("app/empty.cpp: a file without lines was not reported")
for case in "${cases[@]}"; do
    IFS='|' read -r path included said <<<"$case"
    if [ -z "$said" ]; then
        if grep -qF "app/$path:" <<<"$out"; then
            failures+=("app/$path: an allowed include, $included, was reported")
        fi
        continue
    fi
    expected=$((expected + 1))
    line=2
    [[ $said == belongs* ]] && line=1
    if ! grep -qF "app/$path:$line: $said" <<<"$out"; then
        failures+=("app/$path:$line: not reported as: $said")
    fi
done
files=$(find "$tree" -type f | wc -l)
grep -qxF "$expected fault(s) against the layers in $files files" <<<"$out" ||
    failures+=("the check did not count $expected faults in $files files")

if [ ${#failures[@]} -gt 0 ]; then
    printf '%s\n' "${failures[@]}" "The check said:" "$out"
    exit 1
fi
echo "The check named each of the $expected wrong includes and passed the rest"
