// What the screen console offers to a window shown beside it.
//
// A drawing window attaches itself while it is open: while the screen
// console waits for a key it polls the window, which hands over the keys
// typed into it (Enter ends a wait just as on the terminal) and keeps
// answering the desktop. After a run-time error the screen console keeps
// the window's picture on view for a person at the terminal, polling the
// window the same way, until Enter or Esc or the window is gone.
#pragma once

#include <vector>

#include "console/line_editor.hpp"

namespace console {

class ScreenCompanion {
 public:
  virtual ~ScreenCompanion() = default;
  // Called at least every 20 ms while the screen console waits for a key.
  // Appends the keys typed in the companion.
  virtual void Poll(std::vector<Key>& keys) = 0;
  // After a run-time error report, while the screen console keeps the
  // picture on view: shows the picture as it stands and answers the
  // desktop; appends keys as Poll does. Returns false once the window is
  // gone (closed by the person, destroyed, or the display lost); never
  // ends the run itself.
  virtual bool PollHeld(std::vector<Key>& keys) = 0;
};

// Attaches the companion (nullptr detaches it).
void AttachCompanion(ScreenCompanion* companion);

// Notes a press of the break key, as Ctrl-Break does: acted on at the next
// key read or screen write, or at once when one is already pending.
void NoteBreak();

}  // namespace console
