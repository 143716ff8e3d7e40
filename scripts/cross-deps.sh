#!/usr/bin/env bash
# Builds the font libraries a cross build links statically -- FreeType (which
# reads the outline, WOFF, WOFF2 and PCF fonts), brotli and woff2 (which write
# WOFF2) -- from Debian's own source packages, of the versions Debian 12's
# packages on Linux are, with Debian's patches applied:
#   cross-deps.sh TOOLCHAIN.cmake PREFIX
# TOOLCHAIN.cmake is the CMake toolchain file of the cross compiler
# (cmake/mingw-w64.cmake for Windows); the headers, static libraries,
# pkg-config files and licences go to PREFIX. A second run with the same
# toolchain, prefix and versions finds them there and builds nothing.
#
# The sources come through apt-get source, with deb-src entries for the
# Debian archives this machine's apt already uses, kept with apt's lists and
# cache under build/cross-deps: the system's apt setup is left as it is.
# zlib is the toolchain's own (Debian's libz-mingw-w64-dev for MinGW).
set -euo pipefail

freetype_version=2.12.1+dfsg-5+deb12u4
# brotli with Debian's security fix of its decoder (an out-of-bounds write).
# Where the security archive serves no sources (as on some mirrors), the
# release's version, of which only the encoder is installed: FreeType is then
# built without brotli and reads no WOFF2 (pkg-config's freetype2 then lists
# no libbrotlidec, which CMake tells the rasteriser), while WOFF2 export,
# which only compresses, stays.
brotli_fixed=1.0.9-2+deb12u1
brotli_release=1.0.9-2
woff2_version=1.0.2-2

if [ $# -ne 2 ]; then
    echo "usage: $0 TOOLCHAIN.cmake PREFIX" >&2
    exit 2
fi
toolchain=$(realpath "$1")
mkdir -p "$2"
prefix=$(realpath "$2")
script=$(realpath "$0")
cd "$(dirname "$script")/.."
root=$PWD/build/cross-deps

stamp="$prefix/.cross-deps"
# The prefix is this script's alone: it is emptied before a build.
if [ -n "$(ls -A "$prefix")" ] && [ ! -f "$stamp" ]; then
    echo "cross-deps: $prefix holds files of something else; name an empty or new folder" >&2
    exit 1
fi

# The Linux build links Debian's packages of these libraries; the same
# versions on both sides make the same fonts.
for pair in libfreetype-dev:$freetype_version libbrotli-dev:$brotli_fixed libwoff-dev:$woff2_version; do
    installed=$(dpkg-query -W -f='${Version}' "${pair%%:*}" 2>/dev/null || true)
    if [ -n "$installed" ] && [ "$installed" != "${pair#*:}" ]; then
        echo "cross-deps: warning: ${pair%%:*} $installed is installed, the cross build takes ${pair#*:}" >&2
    fi
done

# --- the sources --------------------------------------------------------
apt_dir=$root/apt
src=$root/src
mkdir -p "$src"
source "$(dirname "$script")/debian-sources.sh"
debian_sources "$apt_dir"

fetch() {  # package version: unpacks into $src/package-version once
    local dir=$src/$1-$2
    [ -f "$dir/.unpacked" ] && return 0
    if [ ! -f "$apt_dir/.updated" ]; then
        echo "cross-deps: reading the Debian archive's source index"
        apt-get "${apt_options[@]}" update -qq
        touch "$apt_dir/.updated"
    fi
    echo "cross-deps: fetching Debian's source of $1 $2"
    rm -rf "$dir" "$dir.tmp" && mkdir -p "$dir.tmp"
    if ! (cd "$dir.tmp" && apt-get "${apt_options[@]}" source -qq --download-only "$1=$2"); then
        rm -rf "$dir.tmp"
        return 1
    fi
    (cd "$dir.tmp" && dpkg-source --no-check -x ./*.dsc "$dir" >/dev/null)
    # (dpkg-source leaves copies of the original tarballs beside the folder.)
    rm -rf "$dir.tmp" "$src/$1"_*.tar.*
    touch "$dir/.unpacked"
}
fetch freetype "$freetype_version"
fetch woff2 "$woff2_version"
# The fixed brotli is asked for on every run until it comes, so that a build
# without WOFF2 import lasts only as long as the archive lacks the fix.
if fetch brotli "$brotli_fixed"; then
    brotli_version=$brotli_fixed decoder=yes
elif fetch brotli "$brotli_release"; then
    brotli_version=$brotli_release decoder=no
    echo "cross-deps: warning: the Debian archive here serves no source of brotli $brotli_fixed," \
         "which fixes its decoder: brotli $brotli_release goes in as its encoder alone, and FreeType" \
         "without brotli: this build exports WOFF2 fonts but does not import them" >&2
else
    echo "cross-deps: the Debian archive serves no source of brotli $brotli_fixed or $brotli_release" >&2
    exit 1
fi

want="freetype $freetype_version, brotli $brotli_version (decoder $decoder), woff2 $woff2_version
toolchain $toolchain $(sha256sum <"$toolchain" | cut -c1-16)
recipe $(sha256sum <"$script" | cut -c1-16)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    echo "cross-deps: FreeType, brotli and woff2 are built in $prefix (brotli $brotli_version, decoder $decoder)"
    exit 0
fi

# --- the builds ---------------------------------------------------------
work=$root/work/$(echo "$prefix" | sha256sum | cut -c1-12)
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/share/licenses"
echo "building" >"$stamp"
# The prefix is searched as a root of the cross compiler's libraries, and
# pkg-config finds only what is there.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
cmake_build() {  # name source-dir cmake-options...
    local name=$1 dir=$2 log=$work/$1.log
    shift 2
    echo "cross-deps: building $name"
    if ! { cmake -S "$dir" -B "$work/$name" -G Ninja --toolchain "$toolchain" -Wno-dev \
               -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
               -DBUILD_SHARED_LIBS=OFF "$@" &&
           cmake --build "$work/$name" && cmake --install "$work/$name"; } >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "cross-deps: building $name failed (the whole log is $log)" >&2
        exit 1
    fi
}

# brotli 1.0.9 builds each library twice, shared and "-static"; only the
# static ones stay, under the plain names that pkg-config and the others ask
# for, so that nothing links a DLL. Built with emcc, it would install
# nothing at all unless told it is not being built for emscripten (its
# shared libraries are then static ones there too).
cmake_build brotli "$src/brotli-$brotli_version" -DBROTLI_DISABLE_TESTS=ON -DBROTLI_EMSCRIPTEN=OFF
for lib in brotlicommon brotlidec brotlienc; do
    if [ -f "$prefix/lib/lib$lib-static.a" ]; then mv "$prefix/lib/lib$lib-static.a" "$prefix/lib/lib$lib.a"; fi
done
find "$prefix" \( -name 'libbrotli*.dll' -o -name 'libbrotli*.dll.a' -o -name 'libbrotli*.so*' \) -delete
cp "$src/brotli-$brotli_version/LICENSE" "$prefix/share/licenses/brotli.txt"

# woff2 finds brotli's libraries one by one; linked statically, each needs
# brotlicommon after it.
lib=$prefix/lib
cmake_build woff2 "$src/woff2-$woff2_version" \
    -DBROTLIDEC_INCLUDE_DIRS="$prefix/include" -DBROTLIENC_INCLUDE_DIRS="$prefix/include" \
    -DBROTLIDEC_LIBRARIES="$lib/libbrotlidec.a;$lib/libbrotlicommon.a" \
    -DBROTLIENC_LIBRARIES="$lib/libbrotlienc.a;$lib/libbrotlicommon.a"
cp "$src/woff2-$woff2_version/LICENSE" "$prefix/share/licenses/woff2.txt"

# Without the fixed decoder, nothing that decodes brotli stays: woff2's
# decoder (which it builds beside its encoder), brotli's own and their
# programs go.
if [ "$decoder" = no ]; then
    rm -rf "$prefix/include/brotli/decode.h" "$prefix/include/woff2/decode.h" \
        "$lib"/libbrotlidec.a "$lib"/libwoff2dec.a "$lib"/pkgconfig/libbrotlidec.pc "$lib"/pkgconfig/libwoff2dec.pc
    rm -rf "$prefix/bin"
    freetype_brotli=-DFT_DISABLE_BROTLI=ON
else
    freetype_brotli=-DFT_REQUIRE_BROTLI=ON
fi

# FreeType as Debian builds it for reading fonts: zlib (gzip and WOFF) and
# brotli (WOFF2, when the fixed decoder is there); no PNG (colour bitmaps),
# bzip2 or HarfBuzz.
cmake_build freetype "$src/freetype-$freetype_version" \
    -DFT_REQUIRE_ZLIB=ON "$freetype_brotli" \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DZLIB_USE_STATIC_LIBS=ON
cp "$src/freetype-$freetype_version/docs/FTL.TXT" "$prefix/share/licenses/FreeType.txt"

rm -rf "$work"
echo "$want" >"$stamp"
echo "cross-deps: FreeType, brotli and woff2 built in $prefix"
