# `make deb`: the Debian package of what `cmake --install` installs, under
# /usr. Its run-time dependencies are read off the programs by
# dpkg-shlibdeps, so it asks for SDL2's run-time library, not the -dev one.
# Its programs are stripped as Debian strips them (strip.cmake), and
# `lintian --pedantic` finds nothing in it (tests/install/).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${RECURSIONS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "twelve small recursive programs to run at the keyboard")
set(CPACK_PACKAGE_DESCRIPTION "Twelve small programs, each running one recursive algorithm for a person
at the keyboard, in Russian: nested polygons, circle clusters, a branching
star and nested squares drawn in a window; a knight's round trip and the
knight's tours of the 5 x 5 board; factorial, a primality test, base
conversion, the Ackermann function, Fibonacci numbers and a reversed list.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RECURSIONS_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/strip.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
