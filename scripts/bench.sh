#!/usr/bin/env bash
# Builds the benchmarks (release) and runs them; each prints its figures.
#   bash scripts/bench.sh            all benchmarks
#   bash scripts/bench.sh bench_ini  one of them
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --bench
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVIX_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)"
for b in $(find build/bench/bench -maxdepth 2 -type f -executable -name 'bench_*' | sort); do
    if [[ $# -gt 0 && " $* " != *" $(basename "$b") "* ]]; then continue; fi
    echo "== $(basename "$b")"
    "$b"
done
