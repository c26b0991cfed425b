# The manual page of branches: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
set(branches_DESCRIPTION [=[
.B branches
draws a star of straight branches around the point (320, 200); from the end
of every branch grows a star of shorter branches, over five depths with the
branch lengths 100, 25, 6, 1 and 0, depth first, in a window named after the
program.
It then waits for Enter with the drawing on view.
The work grows as the fifth power of the branch count: 14 branches draw
579194 segments.]=])
set(branches_ASKS [=[
.IP 1. 4
\(lqВведите количество ветвей (3..14):\(rq, with the number typed right after
the colon: the branch count.
The range is only advice: every count is drawn, and 0 or less draws nothing.]=])
set(branches_PRINTS [=[
Nothing but the question on the terminal; the star is drawn in the window.]=])
set(branches_LIMIT "")
set(branches_CODES 0 1 2 106 203 255)
set(branches_ENVIRONMENT "${RECURSIONS_ENVIRONMENT_screen}")
set(branches_EXAMPLE [=[
Three branches, typed at the prompt, and the first calls of the run's tree,
written by
.B RECURSIONS_TRACE
(Enter in the window ends the run):
.PP
.in +4n
.EX
$ RECURSIONS_TRACE=trace.txt branches
Введите количество ветвей (3..14):3
$ head \-4 trace.txt
DrawBranches(x=320, y=200, depth=5)
  DrawBranches(x=420, y=200, depth=4)
    DrawBranches(x=445, y=200, depth=3)
      DrawBranches(x=451, y=200, depth=2)
.EE
.in]=])
