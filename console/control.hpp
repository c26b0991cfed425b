// The control bytes the console reads and writes, by their ASCII names
// (Ctrl-Z, the end of the input, by its key).
#pragma once

namespace console {

inline constexpr unsigned char kBEL = 7;
inline constexpr unsigned char kBS = 8;
inline constexpr unsigned char kLF = 10;
inline constexpr unsigned char kCR = 13;
inline constexpr unsigned char kCtrlZ = 26;
inline constexpr unsigned char kESC = 27;
inline constexpr unsigned char kDEL = 127;

}  // namespace console
