# The manual page of radix: its own texts, rendered with the table's entry
# (programs.json) and the common texts by packaging/render.cmake. Fields are
# roff text (man(7)); see packaging/manual.cmake.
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
set(radix_EXAMPLE [=[
The run's tree of calls, written by
.BR RECURSIONS_TRACE ;
each call ends with
.B end
once it has written its digit:
.PP
.in +4n
.EX
$ printf '5\en2\en' | RECURSIONS_TRACE=trace.txt radix
Какое число перевести: В систему с основанием: 101
$ cat trace.txt
WriteInBase(n=5, b=2)
  WriteInBase(n=2, b=2)
    WriteInBase(n=1, b=2)
    end
  end
end
.EE
.in]=])
