# The program once more with a shallow stack room, so that its weighted
# nesting limit is reached by computations small enough to finish: its own
# source with the room's constant made 98, written into the build tree (and
# written again whenever the program's source changes).
set(fib_source ${PROJECT_SOURCE_DIR}/arithmetic/fibonacci/fibonacci.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fib_source})
file(READ ${fib_source} fib_text)
string(REGEX REPLACE "kStackRoom = [0-9]+;" "kStackRoom = 98;" fib_shallow_text "${fib_text}")
string(FIND "${fib_shallow_text}" "kStackRoom = 98;" fib_room_at)
if(fib_room_at EQUAL -1)
  message(FATAL_ERROR "fibonacci.cpp no longer sets its stack room as `kStackRoom = <number>;`")
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fibonacci_shallow.cpp.new "${fib_shallow_text}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/fibonacci_shallow.cpp.new ${CMAKE_CURRENT_BINARY_DIR}/fibonacci_shallow.cpp
               COPYONLY)
add_test_tool(fibonacci_shallow ${CMAKE_CURRENT_BINARY_DIR}/fibonacci_shallow.cpp)
target_link_libraries(fibonacci_shallow PRIVATE console_streams)

add_recursions_test(fibonacci_test SOURCES fibonacci_test.cpp DEPENDS fibonacci fibonacci_shallow)
