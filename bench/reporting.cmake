# The cost of reporting the activations while no one watches: knighttour's
# whole run, fibonacci 40 and circles 12 as built, against the same sources
# built with the reporting compiled out (RECURSIONS_UNREPORTED); and of
# knighttour's trace, against its plain search so built.
set(REPORTING_BENCH_DIR ${CMAKE_BINARY_DIR}/bench/unreported)
function(add_unreported name source)
  add_executable(${name}_unreported EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name}_unreported PRIVATE ${ARGN})
  target_compile_definitions(${name}_unreported PRIVATE RECURSIONS_UNREPORTED)
  set_target_properties(${name}_unreported PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${REPORTING_BENCH_DIR})
  if(TARGET ${name})
    get_target_property(lto ${name} INTERPROCEDURAL_OPTIMIZATION)
  else()
    set(lto OFF)
  endif()
  if(lto)
    set_target_properties(${name}_unreported PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()
add_unreported(knighttour ${PROJECT_SOURCE_DIR}/knights/knighttour.cpp console_streams knight_moves)
target_sources(knighttour_unreported PRIVATE ${PROJECT_SOURCE_DIR}/knights/quick_tours.cpp)
add_unreported(fibonacci ${PROJECT_SOURCE_DIR}/arithmetic/fibonacci/fibonacci.cpp console_streams)
add_unreported(circles ${PROJECT_SOURCE_DIR}/figures/circles/circles.cpp console_screen drawing)
# knighttour's plain search, the one a watched run takes, unwatched and with
# the reporting compiled out: the yardstick of the watched run.
add_unreported(knighttour_plain ${PROJECT_SOURCE_DIR}/knights/knighttour.cpp console_streams knight_moves)
target_sources(knighttour_plain_unreported PRIVATE ${PROJECT_SOURCE_DIR}/knights/quick_tours.cpp)
target_compile_definitions(knighttour_plain_unreported PRIVATE RECURSIONS_WITHOUT_TWINS)

if(TARGET test_support)
  add_recursions_bench(reporting_bench SOURCES reporting_bench.cpp LIBS test_support)
  target_compile_definitions(reporting_bench PRIVATE REPORTING_BENCH_DIR="${REPORTING_BENCH_DIR}")
  add_dependencies(reporting_bench knighttour fibonacci circles knighttour_unreported fibonacci_unreported
                   circles_unreported knighttour_plain_unreported)
endif()
