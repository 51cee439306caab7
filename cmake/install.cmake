# Installing korvat, and the version that every file of a release shares.
#
# make install (cmake --install --strip) puts the program in bin, its
# manual page in share/man/man1 and its documents in share/doc/korvat; the
# WebAssembly builds install the page instead (web/CMakeLists.txt), for the
# release's zip of it.
include(GNUInstallDirs)

# project(VERSION) is the version's one home: the release scripts read it
# from this file of the build, the program shows it, and the test below
# holds every other file that names it to it.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/korvat-version.txt
     CONTENT "${PROJECT_VERSION}\n")

if(NOT EMSCRIPTEN)
  install(TARGETS korvat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/korvat.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
                ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The manual page, the page's package, the changelog and the program's
# --version against project(VERSION); a build that cannot run its own
# korvat (a cross build) leaves it to the native one.
if(KORVAT_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME Release.VersionAgrees
           COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION}
                   -DSOURCE=${PROJECT_SOURCE_DIR}
                   -DPROGRAM=$<TARGET_FILE:korvat>
                   -P ${PROJECT_SOURCE_DIR}/cmake/version_check.cmake)
  set_tests_properties(Release.VersionAgrees PROPERTIES LABELS release)
endif()
