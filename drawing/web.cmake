# The drawing operations on the canvas of the program's page (canvas.cpp),
# under the window build's name.
add_library(drawing STATIC operations.cpp canvas.cpp picture_record.cpp)
target_link_libraries(drawing PUBLIC drawing_raster drawing_pace drawing_picture console_core)

# A figure program <name> from its one source, drawing on the page.
function(add_figure_program name source)
  add_program(${name} ${source})
  target_link_libraries(${name} PRIVATE console_screen drawing)
endfunction()

# On 32-bit WebAssembly the raster's steps through memory (one pixel or one
# row) narrow from 64 bits to the 32-bit ptrdiff_t, losing nothing.
target_compile_options(drawing_raster PRIVATE -Wno-shorten-64-to-32)
