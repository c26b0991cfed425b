# What `cmake --install` and the Debian package hold: the programs in bin,
# a manual page for each in section 6 (demos and games), and in
# share/doc/<project> the README with the pictures of the drawings, the
# licence as a machine-readable copyright file and the changelog. The pages
# and the README are made at build time from the table of the programs
# (programs.json), the pages' common texts (manual.cmake) and each program's
# own (<folder>/<name>.manual.cmake).
include(GNUInstallDirs)
find_program(RECURSIONS_GZIP gzip REQUIRED)

# Who answers for the package: its Maintainer field, the changelog's
# signature and the copyright file's contact.
set(RECURSIONS_MAINTAINER "Recursions authors <maintainers@users.noreply.c-seed-ec94d26c.example>"
    CACHE STRING "The package's maintainer, as \"Name <address>\"")

set(RECURSIONS_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(RECURSIONS_RENDER ${CMAKE_COMMAND} -DPROJECT=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION})
set(RECURSIONS_RENDER_SOURCES ${PROJECT_SOURCE_DIR}/packaging/render.cmake ${PROJECT_SOURCE_DIR}/programs.json
  ${PROJECT_SOURCE_DIR}/programs.cmake)

# The manual page of program <name>: man/<name>.6 in the build, installed
# compressed as Debian keeps them.
function(add_manual_page name)
  set(page ${RECURSIONS_MAN_DIR}/${name}.6)
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${RECURSIONS_RENDER} -DPROGRAM=${name} -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/packaging/render.cmake
    COMMAND ${RECURSIONS_GZIP} -9nkf ${page}
    DEPENDS ${RECURSIONS_RENDER_SOURCES} ${PROJECT_SOURCE_DIR}/packaging/page.6.in
            ${PROJECT_SOURCE_DIR}/packaging/manual.cmake ${PROJECT_SOURCE_DIR}/${${name}_FOLDER}/${name}.manual.cmake
    COMMENT "Manual page ${name}(6)"
    VERBATIM)
  add_custom_target(${name}_manual ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endfunction()

# The copyright file of share/doc/<project> (Debian's machine-readable form)
# made from LICENSE, and the changelog, compressed as Debian keeps it; its
# first entry is the project's version.
function(add_installed_copyright_and_changelog)
  set(doc ${CMAKE_BINARY_DIR}/doc)
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE lines)
  set(RECURSIONS_COPYRIGHT "")
  set(RECURSIONS_LICENSE_TEXT "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(RECURSIONS_COPYRIGHT "${CMAKE_MATCH_1}")
    elseif(NOT RECURSIONS_COPYRIGHT STREQUAL "")
      if(line STREQUAL "")
        set(line ".")
      endif()
      string(APPEND RECURSIONS_LICENSE_TEXT " ${line}\n")
    endif()
  endforeach()
  if(RECURSIONS_COPYRIGHT STREQUAL "")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
  endif()
  # The text after the copyright line, its first blank line dropped.
  string(REGEX REPLACE "^ \\.\n" "" RECURSIONS_LICENSE_TEXT "${RECURSIONS_LICENSE_TEXT}")
  string(REGEX REPLACE "\n$" "" RECURSIONS_LICENSE_TEXT "${RECURSIONS_LICENSE_TEXT}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${doc}/copyright @ONLY)

  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog first LIMIT_COUNT 1)
  if(NOT first MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with \"${first}\", not version ${PROJECT_VERSION}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${doc}/changelog @ONLY)
  add_custom_command(OUTPUT ${doc}/changelog.gz
    COMMAND ${RECURSIONS_GZIP} -9nkf ${doc}/changelog
    DEPENDS ${doc}/changelog
    COMMENT "changelog.gz"
    VERBATIM)
  add_custom_target(installed_changelog ALL DEPENDS ${doc}/changelog.gz)
  install(FILES ${doc}/copyright ${doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endfunction()

# The README of share/doc/<project>, beside the pictures.
function(add_installed_readme)
  set(readme ${CMAKE_BINARY_DIR}/doc/README)
  add_custom_command(OUTPUT ${readme}
    COMMAND ${RECURSIONS_RENDER} -DPROGRAM= -DOUTPUT=${readme} -P ${PROJECT_SOURCE_DIR}/packaging/render.cmake
    DEPENDS ${RECURSIONS_RENDER_SOURCES} ${PROJECT_SOURCE_DIR}/packaging/README.in
    COMMENT "README of ${CMAKE_INSTALL_DOCDIR}"
    VERBATIM)
  add_custom_target(installed_readme ALL DEPENDS ${readme})
  install(FILES ${readme} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The drawings' pictures alone: docs/pictures/ also holds those of the
  # web page's views, which only the repository's README shows.
  foreach(name IN LISTS RECURSIONS_PROGRAMS)
    if(NOT ${name}_PICTURE STREQUAL "")
      install(FILES ${PROJECT_SOURCE_DIR}/docs/pictures/${${name}_PICTURE} DESTINATION ${CMAKE_INSTALL_DOCDIR}/pictures)
    endif()
  endforeach()
endfunction()
