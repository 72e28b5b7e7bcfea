#!/usr/bin/env bash
# Fails when a file of a lower layer includes a header of a higher one.
#
#   platform < core < map < monitor, mapview < notify, discovery, watcher < shell
#
# A folder may include its own layer and the ones below.  Peers (monitor and
# mapview; notify, discovery and watcher) do not include each other.  A
# plug-in is loaded into the program as a shared object: it may include only
# the plug-in interface (monitor/pluginapi.h, which itself includes no
# project header) and its own folder.  assets/ (the picture generator run at
# build time) may use platform and core.  tests/, bench/ and fuzz/ may
# include anything.
#
# Usage: check-layers.sh [source root]   (default: the repository)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

readonly PLUGIN_API="monitor/pluginapi.h"

# Level of a top folder; empty for folders the rules do not cover.
level() {
    case "$1" in
    platform) echo 0 ;;
    core) echo 1 ;;
    map) echo 2 ;;
    monitor | mapview) echo 3 ;;
    notify | discovery | watcher) echo 4 ;;
    shell) echo 5 ;;
    *) echo "" ;;
    esac
}

# Whether a file of folder `from` may include a header of folder `to`.
allowed() {
    local from=$1 to=$2 header=$3
    [[ "$from" == "$to" ]] && return 0
    case "$from" in
    plugins)
        [[ "$header" == "$PLUGIN_API" ]]
        return
        ;;
    assets)
        [[ "$to" == platform || "$to" == core ]]
        return
        ;;
    esac
    local a b
    a=$(level "$from")
    b=$(level "$to")
    [[ -z "$a" ]] && return 0 # not a layered folder
    [[ -z "$b" ]] && return 1 # a layered folder reaching into tests/, plugins/...
    ((b < a))
}

failures=0
while IFS= read -r -d '' file; do
    from=${file%%/*}
    while IFS=: read -r line header; do
        to=${header%%/*}
        [[ "$header" == */* ]] || continue # a header of the same folder
        if [[ "$file" == "$PLUGIN_API" ]]; then
            echo "$file:$line: includes \"$header\" (the plug-in interface includes no project header)"
            failures=$((failures + 1))
        elif ! allowed "$from" "$to" "$header"; then
            echo "$file:$line: includes \"$header\" ($from may not include $to)"
            failures=$((failures + 1))
        fi
    done < <(grep -no '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "$file" \
        | sed -E 's/^([0-9]+):.*"([^"]*)"/\1:\2/')
done < <(find platform core map monitor mapview notify discovery watcher shell plugins assets \
    -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -print0 2>/dev/null)

if ((failures > 0)); then
    echo "check-layers: $failures include(s) against the layer order" >&2
    exit 1
fi
echo "check-layers: ok"
