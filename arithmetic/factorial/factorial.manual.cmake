# The manual page of factorial: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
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
.in
.PP
The tree of calls of a shorter run, written by
.BR RECURSIONS_TRACE :
.PP
.in +4n
.EX
$ echo 3 | RECURSIONS_TRACE=trace.txt factorial
Введите целое число: f= 6
$ cat trace.txt
Fact(n=3)
  Fact(n=2)
    Fact(n=1)
    = 1
  = 2
= 6
.EE
.in]=])
