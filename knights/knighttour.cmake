add_program(knighttour knighttour.cpp quick_tours.cpp)
target_link_libraries(knighttour PRIVATE knight_moves)
