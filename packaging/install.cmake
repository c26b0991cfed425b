# What `cmake --install` and the Debian package hold: the programs in bin,
# a manual page for each in section 6 (demos and games), and the README with
# the pictures of the drawings in share/doc/<project>. The pages and the
# README are made at build time from the one table in programs.cmake.
include(GNUInstallDirs)
find_program(RECURSIONS_GZIP gzip REQUIRED)

set(RECURSIONS_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(RECURSIONS_RENDER ${CMAKE_COMMAND} -DPROJECT=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION})
set(RECURSIONS_RENDER_SOURCES
  ${PROJECT_SOURCE_DIR}/packaging/render.cmake ${PROJECT_SOURCE_DIR}/packaging/programs.cmake)

# The manual page of program <name>: man/<name>.6 in the build, installed
# compressed as Debian keeps them.
function(add_manual_page name)
  set(page ${RECURSIONS_MAN_DIR}/${name}.6)
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${RECURSIONS_RENDER} -DPROGRAM=${name} -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/packaging/render.cmake
    COMMAND ${RECURSIONS_GZIP} -9nkf ${page}
    DEPENDS ${RECURSIONS_RENDER_SOURCES} ${PROJECT_SOURCE_DIR}/packaging/page.6.in
    COMMENT "Manual page ${name}(6)"
    VERBATIM)
  add_custom_target(${name}_manual ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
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
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/pictures/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/pictures
    FILES_MATCHING PATTERN "*.png")
endfunction()
