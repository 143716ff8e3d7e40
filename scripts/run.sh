#!/usr/bin/env bash
# Sets up, builds Tessor (with glyphvue and 08.qtv beside it) and tessor-cli
# into build/run and starts Tessor. Its start directory is its own, where
# fonts.tmp is written.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=${BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSOR_BENCH=OFF
# package_doc: the changelog and the manual pages, which `cmake --install`
# installs with the programs.
cmake --build "$build" --target Tessor tessor-cli package_doc

cd "$build/converter/app"
exec ./Tessor
