#!/usr/bin/env bash
# Checks that every include in the application's code points down its layers or across one:
#   model <- storage <- ui <- entry
# so that the model never reaches into storage, nor storage into the screens. The platform
# services and the style belong to the ui layer. A header of app/ is named from app/
# ("storage/pending.h"), which is what lets a line show where it reaches; from outside app/ only
# the engine's application API (ui and entry) and the desktop portal's colour scheme (ui) may be
# included.
#
#   scripts/check-layers.sh [folder]    (the folder is app/ unless given)
#
# Prints one line per fault, "<file>:<line>: ...", and fails when there is any.
set -euo pipefail
root=${1:-"$(dirname "$0")/../app"}
if [ ! -d "$root" ]; then
    echo "No folder $root to check" >&2
    exit 2
fi
cd "$root"
name=$(basename "$PWD")

sources=()
while IFS= read -r -d '' file; do
    sources+=("${file#./}")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | LC_ALL=C sort -z)
if [ ${#sources[@]} -eq 0 ]; then
    echo "No sources in $root" >&2
    exit 2
fi

# The first input is the list of the sources, so that an include can be looked up among them;
# then each source, read line by line.
read -r -d '' program <<'AWK' || true
# The layer of a path relative to the folder: 0 model, 1 storage, 2 ui, 3 entry; -1 for a path in
# no layer's folder that is not one of the units at the top.
function layer(path) {
    if (path ~ /^model\// || path ~ /^(schedule|timer)\.(h|cpp)$/) return 0
    if (path ~ /^storage\// || path ~ /^schedule_repo\.(h|cpp)$/) return 1
    if (path ~ /^(platform|style|ui)\// || path ~ /^(main|actions|theme)\.(h|cpp)$/) return 2
    if (path == "entry.cpp") return 3
    return -1
}
# `path` with "." and ".." taken out; "" when it climbs out of the folder.
function normal(path,    parts, n, i, out, depth, kept) {
    n = split(path, parts, "/")
    depth = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") {
            if (depth == 0) return ""
            depth--
            continue
        }
        kept[++depth] = parts[i]
    }
    out = ""
    for (i = 1; i <= depth; i++) out = out (i > 1 ? "/" : "") kept[i]
    return out
}
function fault(file, line, text) {
    printf "%s/%s:%d: %s\n", app, file, line, text
    faults++
}
BEGIN {
    names[0] = "model"; names[1] = "storage"; names[2] = "ui"; names[3] = "entry"
    # Headers from outside the folder, with the lowest layer that may include each.
    outside["vantrel/app_api.h"] = 2; what["vantrel/app_api.h"] = "the engine's application API"
    outside["color_scheme.h"] = 2; what["color_scheme.h"] = "the desktop portal's colour scheme"
}
NR == FNR {
    have[$0] = 1
    if (layer($0) < 0) {
        fault($0, 1, "belongs to no layer: a unit goes in model/, storage/, platform/, style/ or " \
                     "ui/, or is one of the units at the top of " app "/ that " \
                     "scripts/check-layers.sh names")
    }
    next
}
FNR == 1 {
    here = layer(FILENAME)
    folder = FILENAME
    if (!sub(/\/[^\/]*$/, "", folder)) folder = ""
}
here < 0 { next }
/^[ \t]*#[ \t]*include[ \t]*["<]/ {
    text = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
    quote = substr(text, 1, 1)
    close_mark = quote == "<" ? ">" : "\""
    end = index(substr(text, 2), close_mark)
    if (end == 0) next
    included = substr(text, 2, end - 1)
    shown = quote included close_mark
    if (included in have) {
        target = layer(included)
        if (target > here) {
            fault(FILENAME, FNR, "includes " shown " of the " names[target] " layer, above " \
                                 "the " names[here] " layer it is in " \
                                 "(model <- storage <- ui <- entry)")
        } else if (quote == "<") {
            fault(FILENAME, FNR, "includes " shown ": headers of " app "/ are included in quotes")
        }
        next
    }
    if (quote == "<") next
    if (included in outside) {
        if (here < outside[included]) {
            fault(FILENAME, FNR, "includes " shown ", " what[included] ", which the " \
                                 names[here] " layer may not use")
        }
        next
    }
    # The moc's output for this very file.
    if (included ~ /\.moc$/ || included ~ /^moc_/) next
    own = normal((folder == "" ? "" : folder "/") included)
    if (own != "" && (own in have)) {
        fault(FILENAME, FNR, "includes " shown " from its own folder: name it from " app "/, " \
                             "\"" own "\"")
        next
    }
    # A header of that name elsewhere in the folder is most likely the one meant.
    like = ""
    for (candidate in have) {
        if (length(candidate) > length(included) && \
            substr(candidate, length(candidate) - length(included)) == "/" included) {
            like = like (like == "" ? "" : " or ") "\"" candidate "\""
        }
    }
    fault(FILENAME, FNR, "includes " shown ", which is no header of " app "/ named from " app \
                         "/ nor one that " app "/ may use from outside" \
                         (like == "" ? "" : ": " like "?"))
}
END {
    if (faults > 0) {
        printf "%d fault(s) against the layers in %d files\n", faults, count
        exit 1
    }
    printf "The includes of %d files keep to the layers\n", count
}
AWK
printf '%s\n' "${sources[@]}" |
    LC_ALL=C awk -v app="$name" -v count=${#sources[@]} "$program" - "${sources[@]}"
