#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test, then runs each fuzz target for a short, bounded time.  First
# of all it checks that no layer includes a higher one.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== layers"
bash scripts/check-layers.sh

bash scripts/deps.sh

JOBS=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

echo "== build (gcc, sanitizers, warnings are errors)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVIX_SANITIZE=ON -DCORVIX_WERROR=ON >/dev/null
cmake --build build/test -j "$JOBS"

echo "== fuzz targets (clang, libFuzzer)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVIX_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$JOBS" --target fuzzers

echo "== tests"
ctest --test-dir build/test -j "$JOBS" --output-on-failure --timeout 600 | tee build/test/ctest.log

echo "== fuzzing"
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
for target in build/fuzz/fuzz/fuzz_*; do
    [[ -f "$target" && -x "$target" ]] || continue
    name=$(basename "$target")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/${name#fuzz_}"
    echo "-- $name (${FUZZ_SECONDS}s)"
    CORVIX_HOME=$(mktemp -d) "$target" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=0 "$corpus" $( [[ -d $seeds ]] && echo "$seeds" ) \
        >"build/fuzz/$name.log" 2>&1 || { tail -50 "build/fuzz/$name.log"; echo "$name FAILED"; exit 1; }
done
echo "fuzzing: no crash, no sanitizer report"

# The test count once more at the very end, where CI reads it.
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' build/test/ctest.log | tail -1)
skipped=$(grep -c '(Skipped)$' build/test/ctest.log || true)
echo "tests: $((total - skipped)) passed, 0 failed, $skipped skipped"
