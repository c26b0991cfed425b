# The texts that the manual pages share, rendered into page.6.in by
# render.cmake with each program's entry in programs.json (its name, face and
# summary) and its own texts, <folder>/<name>.manual.cmake beside its
# sources. Fields are roff text (man(7)); a blank that ends a quoted prompt is
# written "\ " so that no line ends in white space. mandoc -T lint asks for
# lines of text of 80 bytes at most, counting a Cyrillic letter as the seven
# of its \[u04xx] escape, but passes over a line that starts with an escape:
# a Russian text quoted after English words starts a line of its own with its
# \(lq. A program's own texts:
#
#   <name>_DESCRIPTION  what the program does
#   <name>_ASKS         what it asks, in order
#   <name>_PRINTS       what it writes
#   <name>_LIMIT        the inputs that end with run-time error 202, or empty
#   <name>_CODES        its exit codes
#   <name>_CODE_<code>  the meaning of an exit code of its own, or of one of
#                       the codes below in its case
#   <name>_ENVIRONMENT  its environment variable, or empty
#   <name>_EXAMPLE      a run to try, or empty

set(RECURSIONS_MAN_DATE "2026-12-22")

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
slows the drawing by half, from full speed (the start, unless
.B RECURSIONS_PACE
chooses another; see
.BR ENVIRONMENT )
down to four lines or circles a second after a dozen presses.
.TP
.BR + " or " =
speeds it up by double, up to full speed.
.TP
.BR . " or Right arrow"
while paused: draws exactly one more line or circle.
.PP
Below full speed the last line or circle shows in yellow until the next one;
the picture that remains is white on black.
The window can be made larger, never smaller than the picture: the picture
is then scaled by whole numbers, centred, and where the window leaves margins
beside it a thin dark\-grey frame marks its edge.
Closing the window ends the run at once with exit code 255, even in the
middle of a drawing; so does losing it (the window destroyed by another
program, or the connection to the display broken).
Memory running out as the window opens ends the run with run\-time error 203.
A key already held down as the window opens or takes focus is no press until
it is let go and pressed again.
After a run-time error during the drawing the report is written at once and,
when the replies come from a terminal, the window keeps the figures drawn so
far on view until Enter or Esc is pressed or the window is closed; the run
then ends with the error's code.]=])

set(RECURSIONS_CODE_0 "the run ended normally.")
set(RECURSIONS_CODE_1 [=[a drawing with no window to draw in: with no display to show the window on,
the first drawing call writes
.B BGI Error: Graphics not initialized (use InitGraph)
and ends the run.
When a display is there but the window cannot be opened for another cause,
one line on standard error says why first, such as
.B The window could not be opened: Too many open files
.RB ( "ulimit \-n"
too small).]=])
set(RECURSIONS_CODE_2 [=[an environment variable holding a value that cannot be used (see
.BR ENVIRONMENT ).]=])

# Every program's variable: the tree of its recursion's activations.
set(RECURSIONS_TRACE_TEXT [=[
.TP
.B RECURSIONS_TRACE
Names a file (or
.B \-
for standard error) that receives every activation of the program's
recursive routine as an indented tree while the program runs (see
.BR EXAMPLES ):
one line for each call, the routine with its arguments by name and value,
indented two blanks for each call still open around it, and one line at the
call's indent once it returns:
.B =
and the result for a routine with a result,
.B end
for one without.
A name ending in
.B .json
receives the same calls in the Trace Event format that Perfetto, speedscope
and Chromium's trace viewer open instead: a begin and an end event for each
call, with its arguments and its result.
To a terminal or a pipe each line is written as it is made; to a file, in
large blocks and whenever the program waits for a reply, for Enter or while
its drawing is paused or paced.
The tree is written in whole lines however the run ends; a run cut short
ends it with one line that says what cut it, such as
.BR "# cut short: run\-time error 202" ,
and the events with an end event for each call still open that says it.
The program's own output is the same as without it.
A file that cannot be opened for writing is refused at the start with a
one\-line message on standard error and exit code 2.
One that fails later (a full disk, a file size limit, a reader that has gone)
is given up, and one line on standard error says so at the end, naming the
file and the cause; the run's output and exit code stay as they are.
A trace that names the file the output goes to, such as
.BR /dev/stdout ,
is written through the output, the two in the order they were made.]=])

# The drawing programs' variable.
set(RECURSIONS_ENVIRONMENT_screen [=[
.TP
.B RECURSIONS_PACE
The pace the drawing starts at.
.B paused
stops it before its first line or circle, with the window black: each press
of
.B .
(or Right arrow) then draws the next one, and
.B Space
goes on, so that a person can follow the figure from its first line.
A number of lines or circles a second, one of the paces that
.B \-
and
.B +
step through (4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096 or 8192),
starts it at that pace.
The title tells the pace from the moment the window appears, and the keys
change it as ever.
Unset, the drawing starts at full speed.
Any other value, an empty one included, is refused as the program starts,
before its first question, with a one\-line message on standard error and
exit code 2.]=])
set(RECURSIONS_CODE_101 "the output could not be written in full (a full disk, a file size limit,
a reader that has gone).")
set(RECURSIONS_CODE_106 "a reply that is not a number (run-time error 106).")
set(RECURSIONS_CODE_202 "the nesting limit of the recursion (run-time error 202):")
set(RECURSIONS_CODE_203 "memory ran out (run-time error 203).")
set(RECURSIONS_CODE_255_streams "Ctrl\\-C.")
set(RECURSIONS_CODE_255_screen "the break key, or the window closed or lost.")
# After the exit codes: a run ended by a signal.
set(RECURSIONS_SIGNALS [=[
A run ended by a signal ends as that signal ends it, with the terminal put
back as it was first.
.B SIGTERM
and
.B SIGHUP
first write out everything held for a redirected output, as a second
.B Ctrl\-C
does, each byte once (within 5 seconds, the second
.B Ctrl\-C
too; a reader that takes nothing more by then gets what it took).
A crash
.RB ( SIGSEGV ,
.BR SIGBUS ,
.BR SIGILL ,
.BR SIGFPE ,
.BR SIGABRT )
and
.B SIGQUIT
end at once, without writing out what is held.
A file that may grow no further
.RB ( "ulimit \-f" )
ends the run with run\-time error 101, as a full disk does.]=])
