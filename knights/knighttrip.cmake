# The search of knighttrip, a library of its own so that the tests and the
# benchmark can run it on boards of their own.
add_library(trip_search STATIC trip_search.cpp)
target_link_libraries(trip_search PUBLIC console_streams knight_moves)

add_program(knighttrip knighttrip.cpp trip_draws.cpp)
target_link_libraries(knighttrip PRIVATE trip_search)
