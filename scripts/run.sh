#!/usr/bin/env bash
# Builds Corvix (release) and starts it from its program folder in the build
# tree, showing the demo map.  Without a display ($DISPLAY and
# $WAYLAND_DISPLAY unset) the same program runs as the headless monitor in
# the foreground (service mode) and prints the devices' state changes;
# Ctrl+C stops it cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVIX_TESTS=OFF >/dev/null
cmake --build build/release
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display: running the monitor headless (service mode); Ctrl+C stops it." >&2
    export QT_QPA_PLATFORM=offscreen
    exec build/release/Corvix/Corvix /asservice "$@"
fi
exec build/release/Corvix/Corvix -show "$@"
