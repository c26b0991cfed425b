# The manual page of knighttrip: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
set(knighttrip_DESCRIPTION [=[
.B knighttrip
burns up to five squares of an 8 \(mu 8 board, places a king and a knight on
free squares at random, and searches for a ride of the knight from its square
to the king's and back that never enters a burnt square or any square twice.
The first such trip that the depth\-first search meets is printed as a board;
when there is none, the run ends after the two positions.]=])
set(knighttrip_ASKS [=[
Nothing.
After a trip has been printed it waits for Enter.]=])
set(knighttrip_PRINTS [=[
The heading
\(lqЗадача о коне Тривлы\(rq,
the king's square as
\(lqкороль\(rq and its row and column,
the knight's as
\(lqконь\(rq and its row and column
(row 1 at the top, column 1 on the left).
When a trip is found:
\(lqОбход:\(rq and eight lines of eight cells,
each cell four characters wide: the step at which the knight reaches the square,
.B A
before the knight's own square (step 1),
.B K
before the king's, \-1 on a burnt square and 0 on a square off the trip.]=])
set(knighttrip_LIMIT "")
set(knighttrip_CODES 0 2 101 203 255)
set(knighttrip_ENVIRONMENT [=[
.TP
.B KNIGHTTRIP_DRAWS
The value lists the first draws of the board, digits from 1 to 8 separated by
blanks, used in order (ten for the five burnt squares, as row then column,
then pairs for the king until one lands on a free square, then pairs for the
knight), after which the clock\-seeded generator takes over.
An invalid value, an empty one included, is refused with a one\-line message
on standard error and exit code 2.]=])
set(knighttrip_EXAMPLE [=[
A board that gives a trip of 48 moves:
.PP
.in +4n
.EX
KNIGHTTRIP_DRAWS="2 2 4 6 5 1 7 7 8 3 6 3 3 5" knighttrip
.EE
.in
.PP
The first calls of its search, written by
.BR RECURSIONS_TRACE :
.PP
.in +4n
.EX
$ KNIGHTTRIP_DRAWS="2 2 4 6 5 1 7 7 8 3 6 3 3 5" RECURSIONS_TRACE=trace.txt knighttrip
$ head \-4 trace.txt
SearchTrip(row=3, column=5, step=1)
  SearchTrip(row=1, column=6, step=2)
    SearchTrip(row=\-1, column=7, step=3)
    end
.EE
.in]=])
set(knighttrip_CODE_2 [=[a value of
.B KNIGHTTRIP_DRAWS
that cannot be used, or a file named by
.B RECURSIONS_TRACE
that cannot be written (see
.BR ENVIRONMENT ).]=])
