#!/usr/bin/env bash
# Builds the loader's fuzz target with clang's libFuzzer and runs it for
# FUZZ_SECONDS (default 60), seeded with the fonts the tests write out.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=build/fuzz
seeds=${FUZZ_SEEDS:-build/test/fuzz-seeds}
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_FUZZ=ON
cmake --build "$build"

corpus="$build/corpus"
mkdir -p "$corpus"
[ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
"$build/fuzz/fuzz_gem_loader" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=20000 -rss_limit_mb=2048 "$corpus"
