# Installs the build into a fresh prefix under WORK_DIR, then runs the
# installed Tessor from an empty directory and checks where it finds the
# viewer and the template, and that the menu entry and icon are installed.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -P InstallTest.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix with blanks")
set(elsewhere ${WORK_DIR}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()

if(WIN32)
  set(exe .exe)
endif()
execute_process(COMMAND "${prefix}/bin/Tessor${exe}" --where
  WORKING_DIRECTORY ${elsewhere}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Tessor --where failed (${rc}): ${err}")
endif()

file(REAL_PATH "${prefix}" real_prefix)
set(expected "viewer: ${real_prefix}/bin/glyphvue${exe}\ntemplate: ${real_prefix}/share/tessor/08.qtv\n")
set(out_cmake "${out}")
if(WIN32)
  string(REPLACE "\\" "/" out_cmake "${out}")
endif()
if(NOT out_cmake STREQUAL expected)
  message(FATAL_ERROR "installed Tessor looks in the wrong places:\n${out}\nexpected:\n${expected}")
endif()

# The three programs tell one version, the project's.
foreach(program Tessor glyphvue tessor-cli)
  execute_process(COMMAND "${prefix}/bin/${program}${exe}" --version
    RESULT_VARIABLE rc OUTPUT_VARIABLE version)
  if(NOT version STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version printed: ${version}")
  endif()
endforeach()

if(UNIX AND NOT APPLE)
  foreach(f share/applications/tessor.desktop share/icons/hicolor/32x32/apps/tessor.png
      share/man/man1/tessor-cli.1.gz share/man/man1/glyphvue.1.gz share/man/man1/Tessor.1.gz)
    if(NOT EXISTS "${prefix}/${f}")
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
