#!/usr/bin/env bash
# Builds Corvix (release) and starts it from its program folder in the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVIX_TESTS=OFF >/dev/null
cmake --build build/release
exec build/release/Corvix/Corvix "$@"
