#!/usr/bin/env bash
# The browser build: the GEM font library, the interchange library, the
# converter's commands and the page's module, with Debian's emscripten, into
# build/web (BUILD_DIR overrides it). build/web/page/ is then the page: a
# folder of static files whose index.html opens straight from the disk.
# The test programs are built too; `ctest --test-dir build/web` runs them
# under node. Installs what it needs when missing (Debian 12, as root).
#
# emscripten has no zlib of its own offline, so Debian's zlib source is
# built with emcc first, into build/web-deps/zlib; then FreeType, brotli and
# woff2, by the recipe every cross build shares (scripts/cross-deps.sh), into
# build/web-deps/fonts. cmake/emscripten.cmake finds both there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh emscripten binaryen node-acorn cmake ninja-build googletest dpkg-dev pkgconf libcli11-dev

build=${BUILD_DIR:-build/web}
deps=$PWD/build/web-deps
toolchain=$PWD/cmake/emscripten.cmake
zlib_version=1:1.2.13.dfsg-1
zlib=$deps/zlib

# --- zlib from Debian's source package -----------------------------------
# The source comes through apt-get source, with an apt setup of its own
# under build/web-deps (scripts/debian-sources.sh).
if [ ! -f "$zlib/.built-$zlib_version" ]; then
    source scripts/debian-sources.sh
    debian_sources "$deps/apt"
    echo "build-web: fetching Debian's source of zlib $zlib_version"
    apt-get "${apt_options[@]}" update -qq
    rm -rf "$zlib" && mkdir -p "$zlib/fetch"
    (cd "$zlib/fetch" && apt-get "${apt_options[@]}" source -qq --download-only "zlib=$zlib_version")
    dpkg-source --no-check -x "$zlib/fetch"/*.dsc "$zlib/src" >/dev/null
    echo "build-web: building zlib with emcc"
    # Only the static library: zlib's own CMake build has no switch for
    # that, so its two sources lists are compiled by emcc directly.
    mkdir -p "$zlib/lib/pkgconfig" "$zlib/include" "$zlib/obj"
    for c in "$zlib/src"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c; do
        emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$c" -o "$zlib/obj/$(basename "$c" .c).o"
    done
    emar rcs "$zlib/lib/libz.a" "$zlib/obj"/*.o
    cp "$zlib/src"/{zlib.h,zconf.h} "$zlib/include/"
    # FreeType's pkg-config file asks for zlib's.
    printf '%s\n' "prefix=$zlib" 'Name: zlib' 'Description: zlib compression library' \
        "Version: ${zlib_version#*:}" 'Libs: -L${prefix}/lib -lz' 'Cflags: -I${prefix}/include' \
        >"$zlib/lib/pkgconfig/zlib.pc"
    rm -rf "$zlib/fetch" "$zlib/obj"
    touch "$zlib/.built-$zlib_version"
fi

# --- FreeType, brotli and woff2 -------------------------------------------
scripts/cross-deps.sh "$toolchain" "$deps/fonts"

# --- the project ---------------------------------------------------------
# Libraries built anew (another version, or brotli's decoder left out) may
# need other link flags than the ones CMake found and keeps in its cache.
if [ "$deps/fonts/.cross-deps" -nt "$build/CMakeCache.txt" ]; then rm -f "$build/CMakeCache.txt"; fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja --toolchain "$toolchain" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DTESSOR_BENCH=OFF \
    -DTESSOR_GTEST_SOURCE_DIR=/usr/src/googletest
# The page and tessor-cli (which the page's test compares it with) first;
# the test programs of the cores with "tests" as the first argument.
targets=(tessor-page tessor-cli)
if [ "${1:-}" = tests ]; then
    targets+=(gemfont_tests interchange_tests tessor_core_tests)
fi
cmake --build "$build" --target "${targets[@]}"
# The module holds FreeType, brotli, woff2 and zlib: their licences go with
# the page, as with the Windows programs.
cp LICENSE "$build/page/LICENSE.txt"
for licence in FreeType brotli woff2; do
    cp "$deps/fonts/share/licenses/$licence.txt" "$build/page/LICENSE-$licence.txt"
done
sed -n '/Copyright (C)/,/madler@/p' "$zlib/include/zlib.h" | sed 's/^  //' >"$build/page/LICENSE-zlib.txt"
echo "build-web: the page is $build/page/index.html"
