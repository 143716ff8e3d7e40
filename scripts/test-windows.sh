#!/usr/bin/env bash
# The Windows lane: builds FreeType, brotli and woff2 from Debian's sources
# (once; scripts/cross-deps.sh), then the font library, the converter core,
# tessor-cli, the Win32 programs and their tests with MinGW-w64 into build/windows and
# runs them under Wine in a private prefix inside that folder, with a private
# X display (Xvfb) for their windows. The Qt programs are left out.
# TESSOR_XVFB_DISPLAY=N asks for display :N; by default Xvfb takes a free one.
# Installs what it needs when missing (Debian 12, as root).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh \
    cmake ninja-build \
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libcli11-dev dpkg-dev pkgconf \
    googletest libjpeg-turbo-progs \
    wine wine64 xvfb xauth

# The folder cmake/mingw-w64.cmake takes the font libraries from.
scripts/cross-deps.sh cmake/mingw-w64.cmake build/cross-deps/mingw-w64

build=${BUILD_DIR:-build/windows}
toolchain=()
# Libraries built anew may need other link flags than CMake's cache keeps.
if [ build/cross-deps/mingw-w64/.cross-deps -nt "$build/CMakeCache.txt" ]; then rm -f "$build/CMakeCache.txt"; fi
[ -f "$build/CMakeCache.txt" ] || toolchain=(--toolchain cmake/mingw-w64.cmake)
cmake -S . -B "$build" -G Ninja "${toolchain[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DTESSOR_GUI=OFF -DTESSOR_BENCH=OFF -DTESSOR_WERROR=ON \
    -DTESSOR_GTEST_SOURCE_DIR=/usr/src/googletest

# Wine runs in a prefix of its own (the toolchain file names the same one).
# Its server and system processes are started here, once, with their output
# away from any pipe: started from a test instead, they would hold the pipe
# that ctest or the test discovery reads, which then waits until they end.
# Every test program is a process of its own; one server serves them all and
# is stopped however the run ends.
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || echo "test-windows: creating the Wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
full="$PWD/$build/full-disk"
xvfb=
cleanup() {
    wineserver --kill 2>/dev/null || true
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    if mountpoint -q "$full"; then umount "$full" || true; fi
}
trap cleanup EXIT

# A private X display for the programs' windows; Xvfb picks a free number
# (unless TESSOR_XVFB_DISPLAY names one) and tells it, so that runs side by
# side never share one. The viewer's tests want a screen that an 8 x 16 grid
# fits at zoom 4 (1058 pixels high).
display=$(mktemp)
Xvfb ${TESSOR_XVFB_DISPLAY:+:$TESSOR_XVFB_DISPLAY} -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp \
    3>"$display" >/dev/null 2>&1 </dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$display" ] && break; sleep 0.1; done
[ -s "$display" ] || { echo "test-windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$display")"
rm -f "$display"
wineserver --persistent
cmake/wine-run.sh "$WINEPREFIX" wineboot --init >/dev/null 2>&1 </dev/null

# A full disk for the tests that write to one: a small memory file system
# filled to the last byte, lent to Wine as drive T:. Where nothing can be
# mounted those tests are skipped.
mkdir -p "$full"
if mountpoint -q "$full" || mount -t tmpfs -o size=64k,mode=0777 tessor-full "$full" 2>/dev/null; then
    dd if=/dev/zero of="$full/filler" bs=4096 2>/dev/null || true
    dd if=/dev/zero of="$full/filler2" bs=1 2>/dev/null || true
    ln -sfn "$full" "$WINEPREFIX/dosdevices/t:"
    export TESSOR_FULL_DRIVE='T:'
else
    echo "test-windows: no full disk can be mounted here; the disk-full tests are skipped"
fi

cmake --build "$build"
# Arguments go to ctest (for example -R glyphvue to run some tests only).
# Results and output also go to ctest-junit.xml in the build folder.
ctest --test-dir "$build" --output-on-failure -j2 --output-junit ctest-junit.xml "$@"
