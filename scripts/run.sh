#!/usr/bin/env bash
# Sets up, builds Tessor (with glyphvue and 08.qtv beside it) into build/run
# and starts it. Its start directory is its own, where fonts.tmp is written.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=${BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSOR_BENCH=OFF
cmake --build "$build" --target Tessor

cd "$build/converter/app"
exec ./Tessor
