# Build for the browser with Debian's emscripten:
#   cmake -S . -B build/web --toolchain cmake/emscripten.cmake ...
# Libraries emscripten lacks offline come from build/web-deps, where
# scripts/build-web.sh builds them from Debian's sources: zlib (build-web.sh
# itself, into build/web-deps/zlib) and FreeType, brotli and woff2
# (scripts/cross-deps.sh, into build/web-deps/fonts); a root given on the
# command line (cross-deps.sh's own builds) is searched too. Test programs
# run under node, with the host's file system (NODERAWFS) so that they read
# and write files as they do natively.
# Node 18 and later have a fetch of their own, which emscripten 3.1.6 would
# take to load the module from a file path; node reads the file instead
# without it.
find_program(TESSOR_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TESSOR_NODE};--no-experimental-fetch" CACHE STRING "")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(TESSOR_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps" ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH "${TESSOR_WEB_DEPS}/zlib" "${TESSOR_WEB_DEPS}/fonts")
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "${TESSOR_WEB_DEPS}/fonts/lib/pkgconfig:${TESSOR_WEB_DEPS}/zlib/lib/pkgconfig")
endif()

# libc++ 13's gaps, filled for every C++ source (see the header), and C++
# exceptions caught as on every other target (emcc ignores them by default).
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/emscripten-libcxx-compat.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")

# emcc's JavaScript optimiser needs Debian's acorn (node-acorn), which
# Debian's own node finds in /usr/share/nodejs and another node only when
# told; C programs (brotli's, woff2's tools) are linked by emcc too.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_C_LINKER_LAUNCHER})
