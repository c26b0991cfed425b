# The manual page of fibonacci: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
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
set(fibonacci_EXAMPLE [=[
The run's tree of calls, written by
.BR RECURSIONS_TRACE :
.PP
.in +4n
.EX
$ echo 3 | RECURSIONS_TRACE=trace.txt fibonacci
Введите целое число: f= 2
$ cat trace.txt
Fib(n=3)
  Fib(n=1)
  = 1
  Fib(n=2)
  = 1
= 2
.EE
.in]=])
