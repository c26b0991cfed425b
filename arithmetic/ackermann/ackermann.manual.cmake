# The manual page of ackermann: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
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
set(ackermann_EXAMPLE [=[
The run's tree of calls, written by
.BR RECURSIONS_TRACE :
.PP
.in +4n
.EX
$ echo 1 1 | RECURSIONS_TRACE=trace.txt ackermann
Введите 2 целых числа: A= 3
$ cat trace.txt
Ackermann(m=1, n=1)
  Ackermann(m=1, n=0)
    Ackermann(m=0, n=1)
    = 2
  = 2
  Ackermann(m=0, n=2)
  = 3
= 3
.EE
.in]=])
