#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs them one after the
# other, FUZZ_SECONDS in all (default 60) split between them: the GEM font
# loader with the viewer's grid over every font it accepts, the BDF, PSF and
# Windows font readers, GEM fonts through a header edit and every writer and
# back, chained sections through the model within one memory budget, and the
# ASSIGN.SYS reader. Each is seeded with the fonts its tests
# write out (the ASSIGN.SYS reader starts from nothing). An input that makes one
# allocation above 64 MB, or the process grow past 1 GB, is a failure: no
# input of 20000 bytes needs that much.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=build/fuzz
seeds=${FUZZ_SEEDS:-build/test}
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_FUZZ=ON
cmake --build "$build"

seconds=$(( ${FUZZ_SECONDS:-60} / 5 ))
run() {  # target seed-folder
    local corpus="$build/corpus-$1"
    mkdir -p "$corpus"
    [ -d "$seeds/$2" ] && cp -n "$seeds/$2"/* "$corpus"/ 2>/dev/null || true
    echo "fuzz: $1 for $seconds seconds"
    "$build/fuzz/$1" -max_total_time="$seconds" -max_len=20000 -rss_limit_mb=1024 -malloc_limit_mb=64 "$corpus"
}
run fuzz_gem_loader fuzz-seeds
run fuzz_interchange fuzz-seeds-interchange
run fuzz_gem_interchange fuzz-seeds
run fuzz_sections fuzz-seeds
run fuzz_assign fuzz-seeds-assign
