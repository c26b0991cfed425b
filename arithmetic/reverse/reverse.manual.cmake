# The manual page of reverse: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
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
set(reverse_EXAMPLE [=[
The run's tree of calls, written by
.BR RECURSIONS_TRACE ,
each call with the number it has read:
.PP
.in +4n
.EX
$ printf '5\en7\en0\en' | RECURSIONS_TRACE=trace.txt reverse
Вводите числа (0\-конец ввода):
0
7
5
$ cat trace.txt
EchoReversed()
v=5
  EchoReversed()
  v=7
    EchoReversed()
    v=0
    end
  end
end
.EE
.in]=])
