# The manual page of prime: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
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
set(prime_LIMIT "N of 1 or \\-1, and N whose absolute value is a prime of 1597 or more
(32749, say).")
set(prime_CODES 0 2 101 106 202 203 255)
set(prime_EXAMPLE [=[
The run's tree of calls, written by
.BR RECURSIONS_TRACE :
.PP
.in +4n
.EX
$ echo 5 | RECURSIONS_TRACE=trace.txt prime
Какое число : число является простым
$ cat trace.txt
IsPrime(d=2, n=5)
  IsPrime(d=3, n=5)
    IsPrime(d=4, n=5)
      IsPrime(d=5, n=5)
      = true
    = true
  = true
= true
.EE
.in]=])
