// A value from the environment quoted in a one-line refusal: its control
// bytes written as \xNN escapes so that the message stays on its line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace console {

inline std::string ShownValue(std::string_view value) {
  std::string shown;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace console
