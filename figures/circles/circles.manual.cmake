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
set(circles_EXAMPLE [=[
One level of radius 50, typed at the prompts, and the run's tree of calls,
written by
.B RECURSIONS_TRACE
(Enter in the window ends the run):
.PP
.in +4n
.EX
$ RECURSIONS_TRACE=trace.txt circles
Введите количество уровней: 1
Введите радиус первой окружности: 50
$ cat trace.txt
DrawCluster(x=300, y=200, r=50, level=1)
  DrawCluster(x=300, y=300, r=15, level=0)
  end
  DrawCluster(x=200, y=200, r=15, level=0)
  end
  DrawCluster(x=300, y=100, r=15, level=0)
  end
  DrawCluster(x=400, y=199, r=15, level=0)
  end
end
.EE
.in]=])
