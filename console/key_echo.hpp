// The screen console's typed keys shown as the line editor takes them: the
// echo of the characters and the erasing, on the console's output. The
// terminal's face and the web page's share it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/line_editor.hpp"
#include "console/output.hpp"

namespace console::detail {

// Applies the keys from keys[next] on to the editor, showing what each does
// on `output`, until a line is complete; true when one is, the line (with
// its CR LF) then in `line`. `next` moves past the keys applied. `terminal`:
// the output is a terminal, where erasing crosses the edge of a row.
bool ApplyKeys(const std::vector<Key>& keys, std::size_t& next, LineEditor& editor, Output& output, bool terminal,
               std::string& line);

// Hands the reader the start of a completed line, at most `capacity` bytes,
// and keeps the rest for its next fetch; the number of bytes handed out.
std::size_t HandOut(std::string& line, char* buffer, std::size_t capacity);

}  // namespace console::detail
