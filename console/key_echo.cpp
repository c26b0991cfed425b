/*
 * Runs keys through the line editor and mirrors each effect on the output, erasing first and
 * echoing after, until a line completes; the caller then draws that line out in pieces. How one
 * character is rubbed out depends on the output's tracked column, so raw cursor movement here is
 * followed by SetColumn.
 */
#include "console/key_echo.hpp"

#include <algorithm>
#include <cstring>

namespace console::detail {

namespace {

// Erases the character before the cursor, also across the edge of a row.
void EraseBack(Output& output, bool terminal) {
  const std::size_t width = output.Width();
  const std::size_t column = output.Column();
  if (!terminal || (column > 0 && column < width)) {
    output.PutRaw("\b \b");
    output.SetColumn(column > 0 ? column - 1 : 0);
    return;
  }
  const std::string last = "\x1b[" + std::to_string(width) + "G\x1b[K";
  // At column 0 the character to erase ends the row above, hence the move up; at column == width
  // the cursor is still on that character's row.
  output.PutRaw(column == 0 ? "\x1b[A" + last : last);
  output.SetColumn(width - 1);
}

}  // namespace

bool ApplyKeys(const std::vector<Key>& keys, std::size_t& next, LineEditor& editor, Output& output, bool terminal,
               std::string& line) {
  while (next < keys.size()) {
    const Key key = keys[next++];
    const EditEffect effect = editor.Apply(key);
    for (std::size_t i = 0; i < effect.erased; ++i) EraseBack(output, terminal);
    if (!effect.echo.empty()) output.Put(effect.echo);
    output.OperationDone();
    if (effect.delivered) {
      line = editor.TakeLine();
      return true;
    }
  }
  return false;
}

std::size_t HandOut(std::string& line, char* buffer, std::size_t capacity) {
  const std::size_t n = std::min(capacity, line.size());
  std::memcpy(buffer, line.data(), n);
  line.erase(0, n);
  return n;
}

}  // namespace console::detail
