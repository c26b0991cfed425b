# The program once more with a shallow stack room, so that its weighted
# nesting limit is reached by computations small enough to finish.
add_test_tool(fibonacci_shallow ${PROJECT_SOURCE_DIR}/arithmetic/fibonacci/fibonacci.cpp)
target_link_libraries(fibonacci_shallow PRIVATE console_streams)
target_compile_definitions(fibonacci_shallow PRIVATE FIB_STACK_ROOM=98)

add_recursions_test(fibonacci_test SOURCES fibonacci_test.cpp DEPENDS fibonacci fibonacci_shallow)
