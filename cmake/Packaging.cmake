# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh
# makes the release one) gives tessor_<version>_amd64.deb with Tessor,
# glyphvue, tessor-cli, 08.qtv, the menu entry and the icon. Its library
# dependencies are found by dpkg-shlibdeps from the programs themselves.
set(CPACK_PACKAGE_NAME tessor)
set(CPACK_PACKAGE_VENDOR "Tessor & glyphvue")
set(CPACK_PACKAGE_CONTACT "Tessor & glyphvue developers <tessor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Atari bitmap fonts and keyboard layouts on a PC")
set(CPACK_PACKAGE_DESCRIPTION
    "glyphvue views GEM (GDOS) font files; Tessor converts XKR fonts to and from GDOS fonts and XKR keyboard files to and from MiNT keyboard tables; tessor-cli does the same from a shell.")
# The package installs where the programs were built to look for their data.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# Builds the package from this build folder and checks what it holds.
add_test(NAME deb_package
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DWORK_DIR=${CMAKE_BINARY_DIR}/package_test
    -DPREFIX=${CMAKE_INSTALL_PREFIX}
    -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_CURRENT_LIST_DIR}/PackageTest.cmake)
set_tests_properties(deb_package PROPERTIES RESOURCE_LOCK tessor_install)
