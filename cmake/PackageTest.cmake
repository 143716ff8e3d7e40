# Builds the Debian package of BUILD_DIR into WORK_DIR and checks its name,
# its file list, its control fields, its changelog and its copyright file.
# The package stays in WORK_DIR for lintian.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DDEB=... -DPREFIX=... -DVERSION=... -P PackageTest.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(deb "${DEB}")
if(NOT rc EQUAL 0 OR NOT EXISTS "${deb}")
  message(FATAL_ERROR "cpack failed (${rc}), or made no ${deb}:\n${out}\n${err}")
endif()

execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE contents RESULT_VARIABLE rc)
string(REGEX REPLACE "^/" "" prefix "${PREFIX}")
foreach(f bin/Tessor bin/glyphvue bin/tessor-cli share/tessor/08.qtv
          share/applications/tessor.desktop share/icons/hicolor/32x32/apps/tessor.png
          share/doc/tessor/copyright share/doc/tessor/changelog.gz
          share/man/man1/Tessor.1.gz share/man/man1/glyphvue.1.gz share/man/man1/tessor-cli.1.gz)
  if(NOT contents MATCHES " \\./${prefix}/${f}\n")
    message(FATAL_ERROR "the package lacks ${prefix}/${f}:\n${contents}")
  endif()
endforeach()
foreach(unwanted "gtest" "/include/" "make_template" "\\.a\n")
  if(contents MATCHES "${unwanted}")
    message(FATAL_ERROR "the package holds build-only files (${unwanted}):\n${contents}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb --info "${deb}" OUTPUT_VARIABLE info RESULT_VARIABLE rc)
foreach(field "Package: tessor" "Version: ${VERSION}" "Maintainer: [^\n]+" "Description: [^\n]+"
              "Depends: [^\n]*libqt6widgets6" "Depends: [^\n]*libqt6gui6" "Depends: [^\n]*libqt6core6"
              "Depends: [^\n]*libc6")
  if(NOT info MATCHES "\n ${field}")
    message(FATAL_ERROR "dpkg-deb --info lacks \"${field}\":\n${info}")
  endif()
endforeach()

# The changelog's latest entry is this version: a new version needs its entry.
execute_process(COMMAND dpkg-deb --fsys-tarfile "${deb}"
  COMMAND tar -xOf - ./${prefix}/share/doc/tessor/changelog.gz
  COMMAND gzip -dc
  OUTPUT_FILE "${WORK_DIR}/changelog" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND dpkg-parsechangelog -l "${WORK_DIR}/changelog" -S Version
  OUTPUT_VARIABLE logged OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT logged STREQUAL VERSION)
  message(FATAL_ERROR "the changelog's latest entry is for ${logged}, the package is ${VERSION}")
endif()
# The copyright file states the licence LICENSE holds, for its holders.
execute_process(COMMAND dpkg-deb --fsys-tarfile "${deb}"
  COMMAND tar -xOf - ./${prefix}/share/doc/tessor/copyright
  OUTPUT_VARIABLE copyright COMMAND_ERROR_IS_FATAL ANY)
foreach(field "Copyright: 2026 The Tessor developers\n" "License: Expat\n Permission is hereby granted"
              "\n \\.\n THE SOFTWARE IS PROVIDED \"AS IS\"")
  if(NOT copyright MATCHES "${field}")
    message(FATAL_ERROR "the copyright file lacks \"${field}\":\n${copyright}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}/_CPack_Packages")
