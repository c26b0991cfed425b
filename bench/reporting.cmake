# The cost of reporting the activations while no one watches: knighttour's
# whole run, fibonacci 40 and circles 12 as built, against the same sources
# built with the reporting compiled out (RECURSIONS_UNREPORTED).
set(REPORTING_BENCH_DIR ${CMAKE_BINARY_DIR}/bench/unreported)
function(add_unreported name source)
  add_executable(${name}_unreported EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name}_unreported PRIVATE ${ARGN})
  target_compile_definitions(${name}_unreported PRIVATE RECURSIONS_UNREPORTED)
  set_target_properties(${name}_unreported PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${REPORTING_BENCH_DIR})
  get_target_property(lto ${name} INTERPROCEDURAL_OPTIMIZATION)
  if(lto)
    set_target_properties(${name}_unreported PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()
add_unreported(knighttour ${PROJECT_SOURCE_DIR}/knights/knighttour.cpp console_streams knight_moves)
add_unreported(fibonacci ${PROJECT_SOURCE_DIR}/arithmetic/fibonacci/fibonacci.cpp console_streams)
add_unreported(circles ${PROJECT_SOURCE_DIR}/figures/circles/circles.cpp console_screen drawing)

if(TARGET test_support)
  add_recursions_bench(reporting_bench SOURCES reporting_bench.cpp LIBS test_support)
  target_compile_definitions(reporting_bench PRIVATE REPORTING_BENCH_DIR="${REPORTING_BENCH_DIR}")
  add_dependencies(reporting_bench knighttour fibonacci circles knighttour_unreported fibonacci_unreported
                   circles_unreported)
endif()
