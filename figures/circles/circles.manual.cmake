# The manual page of circles: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
set(circles_DESCRIPTION [=[
.B circles
draws a circle around the point (300, 200), four circles of three tenths of
its radius around it (below, left, above and right of it, at twice its radius),
four still smaller circles around each of those, and so on, depth first, in a
window named after the program.
It then waits for Enter with the drawing on view.
Every level multiplies the work by four: 10 levels draw 349525 circles.]=])
set(circles_ASKS [=[
.IP 1. 4
\(lqВведите количество уровней:\ \(rq: the number of generations of circles
(none when 0 or less).
.IP 2. 4
\(lqВведите радиус первой окружности:\ \(rq: the radius of the first circle,
in pixels.]=])
set(circles_PRINTS [=[
Nothing but the two questions on the terminal; the circles are drawn in the
window.]=])
set(circles_LIMIT "793 levels or more; 793 circles are drawn first.")
set(circles_CODES 0 1 2 106 202 203 255)
set(circles_ENVIRONMENT "${RECURSIONS_ENVIRONMENT_screen}")
