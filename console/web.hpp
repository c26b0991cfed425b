// What the browser face offers to a drawing on the same web page
// (drawing/canvas.cpp), beside what every screen companion gets.
#pragma once

namespace console::web {

// Lets the page's messages in, waiting up to `ms` for one (0: only those
// already sent), and acts on the break and Stop among them as every console
// operation does: the break noted, Stop ending the run.
void Wait(double ms);

// Hands the page what the program has written so far, so that the
// terminal shows it with what the Recursion panel shows next.
void ShowWritten();

// Shows what stands beside the terminal as it stands, just before the run
// ends however it ends (nullptr: nothing to show).
void ShowAtEnd(void (*show)());

// Shows what stands beside the terminal as it stands now (the picture of a
// drawing), for a run held in the middle of its work: by `show` where one
// is given, else as at the end.
void ShowBeside();
void ShowBesideBy(void (*show)());

// Hands what stands beside the terminal what was pressed on it while the
// run is held in the middle of its work (a drawing's pace keys), so that it
// acts from the run's next step on (nullptr: nothing to hand it).
void TakeBesideBy(void (*take)());

// Calls it: for a run held in the middle of its work, after each wait.
void TakeBeside();

}  // namespace console::web
