#!/usr/bin/env bash
# Builds the release packages into dist/:
#   tessor_<version>_amd64.deb  Tessor, glyphvue, tessor-cli, 08.qtv, menu entry
#                               and icon, manual pages, copyright and changelog,
#                               the browser page in /usr/share/tessor/web,
#                               for Debian and Ubuntu (Release build);
#   tessor-<version>-windows-x64.zip  Tessor.exe (where it is built),
#                               glyphvue.exe, tessor-cli.exe (all static),
#                               08.qtv, the licence (LICENSE.txt) and those of
#                               FreeType, brotli and woff2 side by side, from
#                               the Windows lane, whose tests run first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
mkdir -p dist

scripts/build-web.sh
release=build/release
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTESSOR_BENCH=OFF \
    -DTESSOR_WEB_PAGE="$PWD/build/web/page"
cmake --build "$release" --target Tessor glyphvue tessor-cli package_doc
(cd "$release" && cpack -G DEB -B "$OLDPWD/dist")
rm -rf dist/_CPack_Packages

scripts/test-windows.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
name=tessor-$version-windows-x64
stage=build/windows/$name
rm -rf "$stage" && mkdir -p "$stage"
programs=(build/windows/viewer/win32/glyphvue.exe build/windows/converter/cli/tessor-cli.exe)
tessor=$(find build/windows/converter -name Tessor.exe -print -quit)
if [ -n "$tessor" ]; then programs+=("$tessor"); fi
cp "${programs[@]}" converter/data/08.qtv "$stage/"
cp LICENSE "$stage/LICENSE.txt"
for licence in FreeType brotli woff2; do
    cp "build/cross-deps/mingw-w64/share/licenses/$licence.txt" "$stage/LICENSE-$licence.txt"
done
for exe in "$stage"/*.exe; do
    x86_64-w64-mingw32-strip "$exe"
done
rm -f "dist/$name.zip"
(cd build/windows && cmake -E tar cf "$OLDPWD/dist/$name.zip" --format=zip "$name")
ls -l dist
