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
