# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh
# makes the release one) gives tessor_<version>_amd64.deb with Tessor,
# glyphvue, tessor-cli, 08.qtv, the menu entry and the icon. Its library
# dependencies are found by dpkg-shlibdeps from the programs themselves.
set(CPACK_PACKAGE_NAME tessor)
set(CPACK_PACKAGE_VENDOR "Tessor & glyphvue")
# No mail address has been published yet: the .invalid domain says so and
# keeps the field well formed.
set(CPACK_PACKAGE_CONTACT "Tessor & glyphvue developers <tessor@tessor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Atari bitmap fonts and keyboard layouts on a PC")
# The long description keeps its lines within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "glyphvue views GEM (GDOS) font files; Tessor converts XKR fonts to and from
GDOS fonts and XKR keyboard files to and from MiNT keyboard tables;
tessor-cli does the same from a shell.")
# The package installs where the programs were built to look for their data.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# What a Debian package carries besides the programs: the copyright file and
# the changelog in /usr/share/doc/tessor, and a manual page for each program.
# glyphvue's and tessor-cli's pages are made from their --help and --version
# by help2man, so they follow the programs; Tessor's is written by hand.
# Every page is dated by the changelog's latest entry, and gzip stores no
# time stamp, so the same sources give the same files.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${changelog} -S Timestamp
  OUTPUT_VARIABLE changelog_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d @${changelog_time} "+%B %Y"
  OUTPUT_VARIABLE MAN_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The copyright file states the licence of LICENSE (MIT's, Expat in
# Debian's words): its holders and its text, each line indented by a blank
# and an empty one written " .".
set(package_doc ${CMAKE_BINARY_DIR}/package_doc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(LICENSE_COPYRIGHT "")
set(LICENSE_TEXT "")
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(LICENSE_COPYRIGHT "${CMAKE_MATCH_1}")
  elseif(LICENSE_COPYRIGHT AND (LICENSE_TEXT OR line))
    if(line STREQUAL "")
      string(APPEND LICENSE_TEXT " .\n")
    else()
      string(APPEND LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
string(STRIP "${LICENSE_TEXT}" LICENSE_TEXT)
set(LICENSE_TEXT " ${LICENSE_TEXT}")
# The browser page's module holds FreeType, brotli, woff2 and zlib, whose
# licences are installed beside it.
set(WEB_PAGE_COPYRIGHT "")
if(TESSOR_WEB_PAGE)
  string(CONCAT WEB_PAGE_COPYRIGHT "\n\nFiles: usr/share/tessor/web/tessor-page.js\n"
    "Copyright: @LICENSE_COPYRIGHT@; the FreeType Project; the Brotli Authors; Google; Jean-loup Gailly and Mark Adler\n"
    "License: Expat and FTL and Zlib\n"
    " Compiled with FreeType (FTL), brotli and woff2 (MIT) and zlib (Zlib); their\n"
    " licence texts are installed beside it as LICENSE-FreeType.txt,\n"
    " LICENSE-brotli.txt, LICENSE-woff2.txt and LICENSE-zlib.txt.")
  string(REPLACE "@LICENSE_COPYRIGHT@" "${LICENSE_COPYRIGHT}" WEB_PAGE_COPYRIGHT "${WEB_PAGE_COPYRIGHT}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${package_doc}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/converter/app/Tessor.1.in ${package_doc}/Tessor.1 @ONLY)
add_custom_command(OUTPUT ${package_doc}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${changelog} ${package_doc}/changelog
  COMMAND ${GZIP} -9nf ${package_doc}/changelog
  DEPENDS ${changelog}
  VERBATIM)
add_custom_command(OUTPUT ${package_doc}/Tessor.1.gz
  COMMAND ${GZIP} -9nkf ${package_doc}/Tessor.1
  DEPENDS ${package_doc}/Tessor.1
  VERBATIM)
set(man_pages ${package_doc}/Tessor.1.gz)

# help2man runs the built program. Each page refers to the other two
# programs' pages.
function(help2man_page program summary)
  set(page ${package_doc}/${program}.1)
  set(others Tessor glyphvue tessor-cli)
  list(REMOVE_ITEM others ${program})
  list(TRANSFORM others REPLACE "-" "\\\\-")
  list(JOIN others " (1),\n.BR " see_also)
  file(WRITE ${page}.h2m "[SEE ALSO]\n.BR ${see_also} (1)\n")
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${changelog_time}
            ${HELP2MAN} --no-info --name ${summary} --include ${page}.h2m --output ${page} $<TARGET_FILE:${program}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${program} ${changelog} ${page}.h2m
    VERBATIM)
  set(man_pages ${man_pages} ${page}.gz PARENT_SCOPE)
endfunction()
help2man_page(glyphvue "view GEM (GDOS) bitmap fonts")
help2man_page(tessor-cli "convert Atari XKR and GDOS fonts and keyboard layouts from the shell")

add_custom_target(package_doc ALL DEPENDS ${package_doc}/changelog.gz ${man_pages})
install(FILES ${package_doc}/copyright ${package_doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Builds the package from this build folder and checks what it holds; then
# lintian checks it as Debian checks its own packages. Only a package that
# installs into /usr can pass lintian (scripts/test.sh configures so), so with
# another prefix that test reports itself skipped.
set(package_test_dir ${CMAKE_BINARY_DIR}/package_test)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(package_test_deb ${package_test_dir}/tessor_${PROJECT_VERSION}_${deb_arch}.deb)
add_test(NAME deb_package
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DWORK_DIR=${package_test_dir}
    -DDEB=${package_test_deb}
    -DPREFIX=${CMAKE_INSTALL_PREFIX}
    -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_CURRENT_LIST_DIR}/PackageTest.cmake)
set_tests_properties(deb_package PROPERTIES RESOURCE_LOCK tessor_install FIXTURES_SETUP tessor_deb)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  add_test(NAME deb_lintian COMMAND lintian --fail-on error ${package_test_deb})
else()
  add_test(NAME deb_lintian
    COMMAND ${CMAKE_COMMAND} -E echo "Skipped: the package installs into ${CMAKE_INSTALL_PREFIX}, not /usr")
  set_tests_properties(deb_lintian PROPERTIES SKIP_REGULAR_EXPRESSION "Skipped:")
endif()
set_tests_properties(deb_lintian PROPERTIES FIXTURES_REQUIRED tessor_deb)
