#!/usr/bin/env bash
# Takes a picture of the main window on the demo map: builds Corvix
# (release), starts a private X server, runs the program with a fresh
# program folder, waits for the window and the first check cycle and writes
# the screen to a PNG (default /tmp/corvix-main.png).  Stops everything it
# started.
set -euo pipefail
cd "$(dirname "$0")/.."
output="${1:-/tmp/corvix-main.png}"
bash scripts/deps.sh --screenshot
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVIX_TESTS=OFF >/dev/null
cmake --build build/release
program_dir="$PWD/build/release/Corvix"

# A free display number: no lock file and no socket.
display=99
while [[ -e /tmp/.X${display}-lock || -e /tmp/.X11-unix/X${display} ]]; do
    display=$((display + 1))
done

work=$(mktemp -d)
xvfb_pid=""
corvix_pid=""
cleanup() {
    [[ -n "$corvix_pid" ]] && kill "$corvix_pid" 2>/dev/null && wait "$corvix_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X${display} ]] && break
    sleep 0.1
done
[[ -e /tmp/.X11-unix/X${display} ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

home="$work/home"
mkdir -p "$home"
cp -r "$program_dir/Images" "$program_dir/Maps" "$program_dir/Plugins" "$program_dir/Languages" "$home/"
# Not a first start; the window fills most of the screen.
printf '[Config]\nPingPeriod=30\nDemoAsked=1\n[Window]\nFormLeft=40\nFormTop=30\nFormWidth=1200\nFormHeight=740\n' \
    >"$home/Corvix.ini"

DISPLAY=":$display" CORVIX_HOME="$home" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb \
    "$program_dir/Corvix" -show >"$work/corvix.log" 2>&1 &
corvix_pid=$!

# The window is up and the first cycle (1 s time-out per check) is back.
sleep 6
if ! kill -0 "$corvix_pid" 2>/dev/null; then
    echo "Corvix ended early:" >&2
    cat "$work/corvix.log" >&2
    exit 1
fi
DISPLAY=":$display" import -window root "$output"
echo "Screenshot: $output"
