add_recursions_test(circles_trace_test SOURCES circles_trace_test.cpp DEPENDS circles_traced)

# The README pictures of all four figures are drawn with this tool
# (scripts/make-pictures.sh).
add_test_tool(figure_picture ${PROJECT_SOURCE_DIR}/tests/tools/figure_picture.cpp)
target_link_libraries(figure_picture PRIVATE test_support)
