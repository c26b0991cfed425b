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
set(squares_EXAMPLE [=[
One level, typed at the prompt, and the run's tree of calls, written by
.B RECURSIONS_TRACE
(Enter in the window ends the run):
.PP
.in +4n
.EX
$ RECURSIONS_TRACE=trace.txt squares
Введите количество уровней: 1
$ cat trace.txt
NestSquares(x1=0, y1=0, x2=400, y2=0, x3=400, y3=400, x4=0, y4=400, level=1)
  NestSquares(x1=200, y1=0, x2=400, y2=200, x3=200, y3=400, x4=0, y4=200, level=0)
  end
end
.EE
.in]=])
