# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model).
# Test programs run through Wine, in a private prefix inside the build folder
# so that no user's ~/.wine is touched:
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSOR_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSOR_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSOR_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSOR_MINGW}-windres)

# Libraries come from Debian's MinGW packages (zlib) and from
# scripts/cross-deps.sh, which builds FreeType, brotli and woff2 into
# build/cross-deps/mingw-w64 (test-windows.sh runs it first); a root given
# on the command line (cross-deps.sh's own builds) is searched too.
get_filename_component(TESSOR_CROSS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/cross-deps/mingw-w64" ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TESSOR_MINGW} ${TESSOR_CROSS_DEPS})
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "${TESSOR_CROSS_DEPS}/lib/pkgconfig:/usr/${TESSOR_MINGW}/lib/pkgconfig")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically (C and C++ run time, threads, zlib and
# the font libraries): one .exe that runs on a Windows machine with nothing else installed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# Tests run through Wine in that prefix, by a small wrapper that keeps Wine
# quiet and makes its process start reliable (see wine-run.sh).
set(TESSOR_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${TESSOR_WINEPREFIX}")
