# The manual page of squares: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
set(squares_DESCRIPTION [=[
.B squares
draws the square with the corners (0, 0) and (400, 400) at the top left of a
640 \(mu 480 picture, inside it the square whose corners are the midpoints of
its sides, turned by 45 degrees, inside that the midpoint square of that one,
and so on, in a window named after the program.
It then waits for Enter with the drawing on view.
From the 21st figure on, all four corners are the point (197, 197).]=])
set(squares_ASKS [=[
.IP 1. 4
\(lqВведите количество уровней:\ \(rq: the number of figures (none when 0 or
less).]=])
set(squares_PRINTS [=[
Nothing but the question on the terminal; the squares are drawn in the
window, outermost first.]=])
set(squares_LIMIT "396 levels or more; 396 figures are drawn first.")
set(squares_CODES 0 1 2 106 202 203 255)
set(squares_ENVIRONMENT "${RECURSIONS_ENVIRONMENT_screen}")
