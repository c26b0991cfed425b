# The browser faces (web.cpp), under the native faces' names, so that every
# program links its face unchanged: the typed lines of the page's terminal,
# and the screen console's line editor over the keys typed there.
add_console_face(console_streams 0 web.cpp)
target_compile_definitions(console_streams PRIVATE WEB_SCREEN_CONSOLE=0)
add_console_face(console_screen 0 web.cpp)
target_compile_definitions(console_screen PRIVATE WEB_SCREEN_CONSOLE=1)
# The page's Recursion panel, compiled into each program so that it starts
# with it.
target_sources(console_streams INTERFACE ${CMAKE_CURRENT_LIST_DIR}/web_recursion.cpp)
target_sources(console_screen INTERFACE ${CMAKE_CURRENT_LIST_DIR}/web_recursion.cpp)
