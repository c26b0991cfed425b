# The calculators' longest runs; fibonacci against the plain routine.
set(ARITHMETIC_BENCH_DIR ${CMAKE_BINARY_DIR}/bench/arithmetic)
add_executable(plain_fibonacci EXCLUDE_FROM_ALL arithmetic_plain_fibonacci.cpp)
target_link_libraries(plain_fibonacci PRIVATE console_streams)
set_target_properties(plain_fibonacci PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARITHMETIC_BENCH_DIR})

if(TARGET test_support)
  add_recursions_bench(arithmetic_calculators SOURCES arithmetic_calculators.cpp LIBS test_support)
  target_compile_definitions(arithmetic_calculators PRIVATE ARITHMETIC_BENCH_DIR="${ARITHMETIC_BENCH_DIR}")
  add_dependencies(arithmetic_calculators fibonacci ackermann plain_fibonacci)
endif()
