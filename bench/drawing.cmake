# The raster's lines and circles, and the window's cost over the raster.
add_recursions_bench(drawing_bench SOURCES drawing_bench.cpp LIBS drawing console_screen)
