add_program(knighttour knighttour.cpp)
target_link_libraries(knighttour PRIVATE knight_moves)
