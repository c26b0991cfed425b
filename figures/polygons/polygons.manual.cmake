# The manual page of polygons: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
set(polygons_DESCRIPTION [=[
.B polygons
draws a regular polygon around the point (320, 200) of a 640 \(mu 480
picture, inside it the polygon whose vertices are the midpoints of its sides,
inside that the midpoint polygon of that one, and so on, in a window named
after the program.
It then waits for Enter with the drawing on view.]=])
set(polygons_ASKS [=[
.IP 1. 4
\(lqВведите количество уровней:\ \(rq: the number of polygons (none when 0
or less).
.IP 2. 4
\(lqКоличество вершин:\ \(rq: the number of vertices, from 1 to 30.]=])
set(polygons_PRINTS [=[
Nothing but the two questions on the terminal; the polygons are drawn in the
window, outermost first.]=])
set(polygons_LIMIT "61 levels or more; the first 61 polygons are drawn first.")
set(polygons_CODES 0 1 2 106 201 202 203 255)
set(polygons_CODE_201 "a vertex count outside 1 to 30 (run-time error 201).")
set(polygons_ENVIRONMENT "${RECURSIONS_ENVIRONMENT_screen}")
set(polygons_EXAMPLE [=[
One level of squares, typed at the prompts, and the run's tree of calls,
written by
.BR RECURSIONS_TRACE ,
each vertex list by its length and first entry
(Enter in the window ends the run):
.PP
.in +4n
.EX
$ RECURSIONS_TRACE=trace.txt polygons
Введите количество уровней: 1
Количество вершин: 4
$ cat trace.txt
NestPolygons(xs=[4: 420, ...], ys=[4: 200, ...], level=1)
  NestPolygons(xs=[4: 370, ...], ys=[4: 250, ...], level=0)
  end
end
.EE
.in]=])
