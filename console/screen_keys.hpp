// The keys of the screen console, for both of its faces: the terminal's
// (screen.cpp) and the web page's (web.cpp). ScreenKeys decodes the bytes
// typed, queues the keys with those the companion (the drawing window or
// the page's canvas) hands over, runs the line editor with its echo, and
// hands the reader each delivered line; it shows a break, and holds the
// picture after a run-time error until Enter or Esc. A face gives it only
// the typed bytes (KeyFeed) and the output the echo goes to.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "console/line_editor.hpp"
#include "console/output.hpp"
#include "console/screen.hpp"

namespace console::detail {

// Where a face's typed bytes come from.
class KeyFeed {
 public:
  // What a wait for typed bytes ended with.
  enum class Waited {
    kBytes,    // bytes came
    kNothing,  // none came in time, or the wait was cut short (a key on the companion)
    kEnded,    // the keys have ended: nothing more will be typed
    kBreak,    // the break key was pressed (and noted)
    kGone,     // the screen was closed under the program (the page's Stop)
  };

  // Waits for typed bytes, up to `timeout` (below zero: as long as it takes,
  // until bytes come or the wait is cut short); the bytes into `bytes`.
  virtual Waited WaitForBytes(std::string& bytes, std::chrono::milliseconds timeout) = 0;
  // Forgets what has been typed ahead and not yet waited for.
  virtual void DropTypedAhead() = 0;
  // The width of the screen's rows now (the terminal can be resized).
  virtual std::size_t Width() = 0;

 protected:
  ~KeyFeed() = default;
};

class ScreenKeys {
 public:
  // How often a wait for keys looks at the companion.
  static constexpr std::chrono::milliseconds kCompanionPoll{15};
  // How long an Esc waits for the rest of a sequence that a slow link
  // delivers in pieces before it counts as the Esc key.
  static constexpr std::chrono::milliseconds kEscapeWait{40};

  // `utf8`: typed letters come as UTF-8. `whole_keys`: every block of bytes
  // holds whole keys, so an Esc at its end is the Esc key. `terminal`: the
  // echo goes to a terminal, where erasing crosses the edge of a row.
  ScreenKeys(KeyFeed& feed, Output& output, bool utf8, bool whole_keys, bool terminal)
      : feed_(feed), output_(output), decoder_(utf8), whole_keys_(whole_keys), terminal_(terminal) {}

  void Attach(ScreenCompanion* companion) { companion_ = companion; }
  bool HasCompanion() const { return companion_ != nullptr; }

  // Fills `buffer` with what the reader gets next, at most `capacity` bytes:
  // the delivered line, waiting for keys until one is; 0 at the end of the
  // keys, where what was typed of the last line still counts.
  std::size_t Fetch(char* buffer, std::size_t capacity);

  // Shows the break ("^C" and a line end) and forgets the keys typed ahead
  // and the line typed so far.
  void ShowBreak();

  // After a run-time error report: keeps the companion's picture on view
  // until Enter or Esc is typed (keys typed before do not count), the break
  // key is pressed, the keys end or the companion is gone. Returns at once
  // without a companion.
  void Hold();

 private:
  // Waits for keys from the companion or the feed, into the queue.
  void WaitForKeys();
  // Waits for typed bytes and decodes them into the queue.
  KeyFeed::Waited Receive(std::chrono::milliseconds timeout);
  // An Esc that nothing followed in time is the Esc key.
  void SettleEscape();
  // Applies queued keys until a line is complete; true when one is.
  bool ApplyQueued();
  bool EnterOrEscapeQueued() const;
  // The keys the companion handed over, after those typed before them.
  void QueueTyped();
  // Drops the keys typed ahead; the storage stays for the next ones.
  void Forget();

  KeyFeed& feed_;
  Output& output_;
  KeyDecoder decoder_;
  LineEditor editor_;
  const bool whole_keys_;
  const bool terminal_;
  ScreenCompanion* companion_ = nullptr;
  bool ended_ = false;
  std::vector<Key> queued_;  // keys typed ahead, from next_ on
  std::size_t next_ = 0;
  std::vector<Key> typed_;                                // keys the companion hands over, reused
  std::string bytes_;                                     // typed bytes, reused
  std::string line_;                                      // the delivered line not yet read
  std::chrono::steady_clock::time_point escape_since_{};  // when the Esc now waiting came
};

}  // namespace console::detail
