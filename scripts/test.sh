#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors) and runs every test. The build installs into /usr, as
# the release package does, so that its Debian package is checked by lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=${BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_SANITIZE=ON -DTESSOR_WERROR=ON \
    -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
# LeakSanitizer checks every test program and every program a test starts.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Every test's result and output also go to ctest-junit.xml in the build
# folder, where the CI finds the skipped tests' reasons.
ctest --test-dir "$build" --output-on-failure -j2 --output-junit ctest-junit.xml
