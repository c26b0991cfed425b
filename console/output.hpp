// The output of a console: code page 866 text converted for the terminal,
// shown at once on a terminal and written in large blocks elsewhere.
#pragma once

#include <cstddef>
#include <string>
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

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  void Track(unsigned char byte);

  int fd_;
  bool interactive_;
  bool failed_ = false;
  std::size_t column_ = 0;
  std::size_t width_ = 80;
  std::string buffer_;
};

// Writes all bytes to the descriptor, retrying after interruptions;
// false when they could not all be written.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace console::detail
