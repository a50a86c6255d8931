#!/usr/bin/env bash
# Fails when includes run in a circle: a module (a header and its source taken together) that reaches itself
# through the modules it includes, inside a folder or across folders. A header and a source that include each
# other's module only to share one function are such a circle too, which a check of single files would miss.
# Run as: scripts/check-include-cycles.sh <the project's folder> <folder>...
set -euo pipefail

if [ "$#" -lt 2 ]; then
    echo "usage: $0 SOURCE_DIR FOLDER..." >&2
    exit 2
fi
root=$1
shift
cd "$root"

# One "includer included" pair per line, for headers of the folders checked (nothing outside them includes back
# into them, so no loop leaves them); tsort names every loop it has to break.
edges() {
    local files
    files=$(find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) -print | sort)
    # shellcheck disable=SC2086
    { echo "$files"; echo "--"; grep -H '^#include "' $files || true; } | awk '
        $0 == "--" { listed = 1; next }
        !listed { known[$0] = 1; next }
        {
            split($0, part, "\"")
            file = substr($0, 1, index($0, ":") - 1)
            if (!(part[2] in known)) next
            from = file; sub(/\.[^.\/]*$/, "", from)
            to = part[2]; sub(/\.[^.\/]*$/, "", to)
            if (from != to) print from, to
        }'
}

if ! report=$(edges "$@" | tsort 2>&1 >/dev/null); then
    echo "Includes run in a circle; each loop's modules in include order:" >&2
    echo "$report" | sed -n -e 's/^tsort: .*input contains a loop:$/  loop:/p' -e 's/^tsort: /    /p' >&2
    exit 1
fi
