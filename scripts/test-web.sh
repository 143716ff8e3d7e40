#!/usr/bin/env bash
# The browser lane: builds the page and the cores' test programs with
# emscripten (scripts/build-web.sh), runs those tests under node, then opens
# the page from the disk in headless Chromium and compares it with
# tessor-cli (web/tests/page_test.mjs), and prints the page's figures
# (web/bench/page_bench.mjs). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-web.sh tests
scripts/setup.sh chromium fonts-dejavu-core python3
build=${BUILD_DIR:-build/web}

# The cores' tests under node; a few that need what a browser lacks skip
# themselves, saying why. Results and output also go to ctest-junit.xml in
# each core's build folder.
status=0
for dir in viewer interchange converter/tests; do
    ctest --test-dir "$build/$dir" --output-on-failure -j2 --output-junit ctest-junit.xml "$@" || status=1
done

# The page: tessor-cli of the same build, under node, makes the fixture and
# the pictures the page must match.
node --experimental-websocket web/tests/page_test.mjs "$build/page" "$build/page-test" \
    node --no-experimental-fetch "$PWD/$build/converter/cli/tessor-cli.js" || status=1
# The page's figures (time to ready, a 7-size family, the module's size):
# printed, not judged, as a loaded machine's times say little.
node --experimental-websocket web/bench/page_bench.mjs "$build/page" || status=1
exit $status
