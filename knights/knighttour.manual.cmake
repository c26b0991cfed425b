# The manual page of knighttour: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
set(knighttour_DESCRIPTION [=[
.B knighttour
finds every knight's tour of the 5 \(mu 5 board, a ride of 24 moves that
visits every square once, by exhaustive backtracking from each of the 25
squares in turn, and prints each tour the moment it is completed.]=])
set(knighttour_ASKS [=[
Nothing.
At the end it waits for Enter.]=])
set(knighttour_PRINTS [=[
Each tour as five lines of five numbers, each three characters wide, the step
at which the knight reaches the square, then a line with the tour's running
number.
At the end
\(lqЧисло решений:\ \(rq and the count, 1728, with no line end.]=])
set(knighttour_LIMIT "")
set(knighttour_CODES 0 2 101 203 255)
set(knighttour_EXAMPLE [=[
The first calls of the search, written by
.BR RECURSIONS_TRACE :
.PP
.in +4n
.EX
$ RECURSIONS_TRACE=trace.txt knighttour
$ head \-4 trace.txt
SearchTour(row=1, column=1, step=1)
  SearchTour(row=2, column=3, step=2)
    SearchTour(row=1, column=5, step=3)
      SearchTour(row=3, column=4, step=4)
.EE
.in]=])
