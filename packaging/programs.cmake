# The twelve programs as their manual pages and the installed README tell
# them: one entry per program, rendered into page.6.in and README.in by
# render.cmake. Fields are roff text (man(7)); a blank that ends a quoted
# prompt is written "\ " so that no line ends in white space.
#
#   <name>_SUMMARY      the line of the NAME section
#   <name>_FACE         streams (standard input and output) or screen (a line
#                       editor on the terminal and a window for the drawing)
#   <name>_DESCRIPTION  what the program does
#   <name>_ASKS         what it asks, in order
#   <name>_PRINTS       what it writes
#   <name>_LIMIT        the inputs that end with run-time error 202, or empty
#   <name>_CODES        its exit codes
#   <name>_ENVIRONMENT  its environment variable, or empty
#   <name>_EXAMPLE      a run to try, or empty

set(RECURSIONS_MAN_DATE "2026-12-22")

set(RECURSIONS_PROGRAMS polygons circles branches squares knighttrip knighttour
    factorial prime radix ackermann fibonacci reverse)

# --- Common texts ---------------------------------------------------------

set(RECURSIONS_NUMBERS [=[
Numbers are typed in decimal
.RB ( \-42 ,
.BR +7 ,
.BR 007 )
or in hexadecimal after a dollar sign
.RB ( $1F ,
.BR \-$10 ).
A number is kept to its low 16 bits, so 70000 is read as 4464.
Whatever follows the numbers of a reply on its line is ignored, and blank
lines are passed over without the question being asked again.
The end of the input (a redirected input used up, the terminal's end of file,
or a Ctrl\-Z byte) reads as 0.]=])

set(RECURSIONS_KEYS_streams [=[
Replies are typed on the terminal's own line, edited as the terminal allows,
and sent with
.BR Enter .
.TP
.B Ctrl\-D
at the start of a line: the end of the input, read as 0.
.TP
.B Ctrl\-C
The break: noted at once and acted on at the next read or write, where the
run ends with exit code 255 and
.B ^C
on the terminal.
A computation that runs long without touching the terminal goes on until a
second
.BR Ctrl\-C ,
which ends it at once; what is held for a redirected output is written first.
.TP
.B Ctrl\-Z
suspends the program (the shell's job control;
.B fg
continues it).
To type the Ctrl\-Z byte, the end of the input, press
.B Ctrl\-V
and then
.BR Ctrl\-Z .]=])

set(RECURSIONS_KEYS_screen [=[
Replies are typed into the program's own line editor on the terminal:
.TP
.B Enter
ends the line; while the drawing is on view, Enter on the terminal or in the
window ends the wait once the drawing is complete.
.TP
.B Backspace
erases the last character.
.TP
.B Esc
erases the whole line.
.TP
.B Ctrl\-C
on the terminal, or
.B Ctrl+Break
.RB ( Ctrl+Pause )
in the window: the break key.
It is acted on at the next read or write, the wait for Enter included: the
run ends with exit code 255 and
.BR ^C .
.PP
A line holds at most 126 characters.
Arrows, function keys, Tab, Ctrl\-Z and the other control keys are ignored.
The terminal is put back as it was however the run ends.
.PP
While the drawing is made, these keys act in the window, whose title tells
how many lines or circles are drawn, of how many, and which keys act now:
.TP
.B Space
pauses the drawing; pressed again, it goes on.
.TP
.B \-
slows the drawing by half, from full speed (the start) down to four lines or
circles a second after a dozen presses.
.TP
.BR + " or " =
speeds it up by double, up to full speed.
.TP
.BR . " or Right arrow"
while paused: draws exactly one more line or circle.
.PP
Below full speed the last line or circle shows in yellow until the next one;
the picture that remains is white on black.
Closing the window ends the run at once with exit code 255, even in the
middle of a drawing; so does losing it (the window destroyed by another
program, or the connection to the display broken).
After a run-time error during the drawing the report is written at once and,
when the replies come from a terminal, the window keeps the figures drawn so
far on view until Enter or Esc is pressed or the window is closed; the run
then ends with the error's code.]=])

set(RECURSIONS_CODE_0 "the run ended normally.")
set(RECURSIONS_CODE_1 [=[a drawing with no window to draw in: with no display to show the window on,
the first drawing call writes
.B BGI Error: Graphics not initialized (use InitGraph)
and ends the run.]=])
set(RECURSIONS_CODE_2 [=[a file named by
.B RECURSIONS_TRACE
that cannot be written (see
.BR ENVIRONMENT ).]=])
set(knighttrip_CODE_2 [=[a value of
.B KNIGHTTRIP_DRAWS
that cannot be used, or a file named by
.B RECURSIONS_TRACE
that cannot be written (see
.BR ENVIRONMENT ).]=])

# Every program's variable: the tree of its recursion's activations.
set(RECURSIONS_TRACE_TEXT [=[
.TP
.B RECURSIONS_TRACE
Names a file (or
.B \-
for standard error) that receives every activation of the program's
recursive routine as an indented tree while the program runs: one line for
each call, the routine with its arguments by name and value, such as
.BR "Fact(n=3)" ,
indented two blanks for each call still open around it, and for a routine
with a result a line such as
.B = 6
at the call's indent once it returns.
The program's own output is the same as without it.
A file that cannot be written is refused at the start with a one\-line message
on standard error and exit code 2.]=])
set(RECURSIONS_CODE_101 "the output could not be written in full (a full disk, a reader that has gone).")
set(RECURSIONS_CODE_106 "a reply that is not a number (run-time error 106).")
set(RECURSIONS_CODE_201 "a vertex count outside 1 to 30 (run-time error 201).")
set(RECURSIONS_CODE_202 "the nesting limit of the recursion (run-time error 202):")
set(RECURSIONS_CODE_203 "memory ran out (run-time error 203).")
set(RECURSIONS_CODE_255_streams "Ctrl\\-C.")
set(RECURSIONS_CODE_255_screen "the break key, or the window closed or lost.")

# --- The drawing programs -------------------------------------------------

set(polygons_SUMMARY "nested polygons through the midpoints of their sides")
set(polygons_FACE screen)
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

set(circles_SUMMARY "a circle with four smaller circles around it, four around each of those")
set(circles_FACE screen)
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

set(branches_SUMMARY "a star whose every branch grows a smaller star, five depths deep")
set(branches_FACE screen)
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

set(squares_SUMMARY "nested squares through the midpoints of their sides")
set(squares_FACE screen)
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

# --- The knight programs --------------------------------------------------

set(knighttrip_SUMMARY "a knight's round trip through the king's square")
set(knighttrip_FACE streams)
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
The heading \(lqЗадача о коне Тривлы\(rq, the king's square as \(lqкороль\(rq
and its row and column, the knight's as \(lqконь\(rq and its row and column
(row 1 at the top, column 1 on the left).
When a trip is found: \(lqОбход:\(rq and eight lines of eight cells, each cell
four characters wide: the step at which the knight reaches the square,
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
.in]=])

set(knighttour_SUMMARY "every knight's tour of the 5 x 5 board")
set(knighttour_FACE streams)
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
At the end \(lqЧисло решений:\ \(rq and the count, 1728, with no line end.]=])
set(knighttour_LIMIT "")
set(knighttour_CODES 0 2 101 203 255)

# --- The calculators ------------------------------------------------------

set(factorial_SUMMARY "N factorial, in 32-bit arithmetic")
set(factorial_FACE streams)
set(factorial_DESCRIPTION [=[
.B factorial
computes N! with a recursive routine in 32\-bit arithmetic that wraps
silently: 12 gives 479001600, the largest exact result, and every N from 34
to 1586 gives 0.]=])
set(factorial_ASKS [=[
\(lqВведите целое число:\ \(rq: N.]=])
set(factorial_PRINTS [=[
\(lqf=\ \(rq and the result on one line; then it waits for Enter.]=])
set(factorial_LIMIT "N of 0 or less, and N of 1587 or more.")
set(factorial_CODES 0 2 101 106 202 203 255)
set(factorial_EXAMPLE [=[
.in +4n
.EX
$ echo 5 | factorial
Введите целое число: f= 120
.EE
.in]=])

set(prime_SUMMARY "whether N is prime, by trial division one divisor per nested call")
set(prime_FACE streams)
set(prime_DESCRIPTION [=[
.B prime
tells whether N is prime by recursive trial division: it tries the divisors
2, 3, 4 and so on, one per nested call, until one divides N or equals it.
Every composite number is answered; a prime is answered up to 1583.]=])
set(prime_ASKS [=[
\(lqКакое число :\ \(rq: N.]=])
set(prime_PRINTS [=[
\(lqчисло является простым\(rq (the number is prime) or \(lqчисло не является
простым\(rq (it is not) on one line; then it waits for Enter.]=])
set(prime_LIMIT "N of 1 or \\-1, and N whose absolute value is a prime of 1597 or more (32749, say).")
set(prime_CODES 0 2 101 106 202 203 255)

set(radix_SUMMARY "the digits of N in a base from 2 to 16")
set(radix_FACE streams)
set(radix_DESCRIPTION [=[
.B radix
writes the digits of N in base B, the most significant first, each digit as
its decimal value with nothing between digits: 255 in base 16 is 1515.
A negative N gives only its last digit, the remainder of N divided by B, which
is 0 or negative.]=])
set(radix_ASKS [=[
.IP 1. 4
\(lqКакое число перевести:\ \(rq: N.
.IP 2. 4
\(lqВ систему с основанием:\ \(rq: the base B; asked again until it lies from 2
to 16.
When the input ends at this question the run ends normally with no digits
written.]=])
set(radix_PRINTS [=[
The digits, with no line end; then it waits for Enter.]=])
set(radix_LIMIT "")
set(radix_CODES 0 2 101 106 203 255)

set(ackermann_SUMMARY "the Ackermann function A(m, n)")
set(ackermann_FACE streams)
set(ackermann_DESCRIPTION [=[
.B ackermann
computes the Ackermann function A(m, n) with a doubly recursive routine:
A(2, 3) is 9, A(3, 3) is 61 and A(3, 7) is 1021.]=])
set(ackermann_ASKS [=[
\(lqВведите 2 целых числа:\ \(rq: m and n, on one line with a blank between
them or on two lines.]=])
set(ackermann_PRINTS [=[
\(lqA=\ \(rq and the result on one line; then it waits for Enter.]=])
set(ackermann_LIMIT [=[every negative m; a positive m with a negative n; m of 1 with n of 1132 or
more, 2 with n of 565 or more, 3 with n of 8 or more, 4 with n of 1 or more,
and every m of 5 or more.]=])
set(ackermann_CODES 0 2 101 106 202 203 255)

set(fibonacci_SUMMARY "the N-th Fibonacci number, by the doubly recursive definition")
set(fibonacci_FACE streams)
set(fibonacci_DESCRIPTION [=[
.B fibonacci
computes the N\-th Fibonacci number by the doubly recursive definition, every
sub\-result computed anew, in 32\-bit arithmetic that wraps silently: 46 gives
1836311903, the largest exact result.
The time grows like the result, by about 1.6 times for each step of N: 46
takes a third of a second, 55 about 20 seconds, 56 about half a minute.]=])
set(fibonacci_ASKS [=[
\(lqВведите целое число:\ \(rq: N.]=])
set(fibonacci_PRINTS [=[
\(lqf=\ \(rq and the result on one line; then it waits for Enter.]=])
set(fibonacci_LIMIT [=[N of 0 or less, and N of 3173 or more, at once; N from 1135 to 3172 as well,
but only after a computation that takes seconds near 3100 and longer than
anyone waits below 3000.]=])
set(fibonacci_CODES 0 2 101 106 202 203 255)

set(reverse_SUMMARY "reads numbers until a 0 and writes them back in reverse order")
set(reverse_FACE streams)
set(reverse_DESCRIPTION [=[
.B reverse
reads whole numbers, one per line, until it reads 0, and writes them back in
reverse order, beginning with the 0.
The numbers are held only in the activations of a recursive routine, one in
each.]=])
set(reverse_ASKS [=[
\(lqВводите числа (0\-конец ввода):\(rq on a line of its own; then the numbers,
one per line, until 0 or the end of the input.]=])
set(reverse_PRINTS [=[
The 0 and then the numbers before it, from the last to the first, each on a
line of its own; then it waits for Enter.]=])
set(reverse_LIMIT "more than 2643 numbers other than 0 before the 0; none is written back.")
set(reverse_CODES 0 2 101 106 202 203 255)
