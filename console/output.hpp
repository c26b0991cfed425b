// The output of a console: code page 866 text converted for the terminal,
// shown at once on a terminal and written in large blocks elsewhere.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>

namespace console::detail {

class Output {
 public:
  // interactive: written out at the end of every operation.
  Output(int fd, bool interactive);

  int Fd() const { return fd_; }
  bool Interactive() const { return interactive_; }

  // Adds code page 866 text; a full buffer is written out, and a failure to
  // write ends the run with error 101.
  void Put(std::string_view cp866);
  // Adds text that is to go out whole, never half of it in one write: what
  // is held is written out first when the text would not fit beside it.
  void PutWhole(std::string_view cp866);
  // The end of an output operation: on a terminal the text is shown now.
  void OperationDone();
  // Writes out everything held; false when it could not be written in full.
  bool Flush();
  // The column the cursor stands in, for the line editor's erasing: 0 to
  // the width, the width itself when the last column was just written and
  // the next character goes on at the start of the next row.
  std::size_t Column() const { return column_; }
  void SetColumn(std::size_t column) { column_ = column; }
  // The width of the terminal's rows.
  void SetWidth(std::size_t width) { width_ = width; }
  std::size_t Width() const { return width_; }
  // Writes bytes straight to the terminal, bypassing the conversion.
  void PutRaw(std::string_view bytes);

  // For a signal handler that ends the run: writes out what is held, as far
  // as it had been added when the signal came, and returns true. When the
  // signal came in the middle of one of the output's own writes, whose
  // progress is not known until it returns, it writes nothing and returns
  // false: that write, once it returns, writes out the rest and then calls
  // `then`, which ends the run. Safe in a signal handler; the run must end
  // after it.
  bool FlushFromSignal(void (*then)());

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  // The longest text one code page 866 byte becomes.
  static constexpr std::size_t kLongestByte = 3;
  void Track(unsigned char byte);
  void Append(const char* bytes, std::size_t length);
  // Makes what is held so far visible to FlushFromSignal.
  void Publish() { published_.store(length_, std::memory_order_release); }
  // Writes the held bytes from sent_ on; false when they could not all be
  // written.
  bool WriteHeld();
  // Once a write has returned: a signal that came during it ends the run now.
  void EndIfAsked();

  int fd_;
  bool interactive_;
  bool failed_ = false;
  std::size_t column_ = 0;
  std::size_t width_ = 80;
  // The held bytes live in one block that never moves, so that a signal
  // handler may write them out while the program is in the middle of adding
  // to them: it writes from sent_ up to published_, which are only ever
  // stored whole. sent_ counts what the writes have taken; while a write is
  // under way (writing_) it may have taken more, so the handler leaves the
  // writing out to it (then_).
  std::unique_ptr<char[]> block_;
  std::size_t length_ = 0;
  std::atomic<std::size_t> published_{0};
  std::atomic<std::size_t> sent_{0};
  std::atomic<bool> writing_{false};
  std::atomic<void (*)()> then_{nullptr};
  static_assert(std::atomic<std::size_t>::is_always_lock_free);
  static_assert(std::atomic<void (*)()>::is_always_lock_free);
};

// Writes all bytes to the descriptor, retrying after interruptions;
// false when they could not all be written.
bool WriteAll(int fd, std::string_view bytes);

// Waits a while for a descriptor that would block (EAGAIN) to take more;
// true when the write may be tried again. Safe in a signal handler.
bool WaitUntilWritable(int fd);

}  // namespace console::detail
