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
