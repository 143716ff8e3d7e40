# Builds the Debian package of BUILD_DIR into WORK_DIR and checks its name,
# its file list and its control fields.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DPREFIX=... -DVERSION=... -P PackageTest.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${WORK_DIR}/tessor_${VERSION}_${arch}.deb")
if(NOT rc EQUAL 0 OR NOT EXISTS "${deb}")
  message(FATAL_ERROR "cpack failed (${rc}), or made no ${deb}:\n${out}\n${err}")
endif()

execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE contents RESULT_VARIABLE rc)
string(REGEX REPLACE "^/" "" prefix "${PREFIX}")
foreach(f bin/Tessor bin/glyphvue bin/tessor-cli share/tessor/08.qtv
          share/applications/tessor.desktop share/icons/hicolor/32x32/apps/tessor.png)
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
file(REMOVE_RECURSE "${WORK_DIR}")
