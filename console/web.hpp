// What the browser face offers to a drawing on the same web page
// (drawing/canvas.cpp), beside what every screen companion gets.
#pragma once

namespace console::web {

// Lets the page's messages in, waiting up to `ms` for one (0: only those
// already sent), and acts on the break and Stop among them as every console
// operation does: the break noted, Stop ending the run.
void Wait(double ms);

// Shows what stands beside the terminal as it stands, just before the run
// ends however it ends (nullptr: nothing to show).
void ShowAtEnd(void (*show)());

// Shows what stands beside the terminal as it stands now (the picture of a
// drawing), for a run held in the middle of its work.
void ShowBeside();

}  // namespace console::web
