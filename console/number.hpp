// The grammar of a number token, separate from any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// A token is at most this many bytes; a longer run of bytes is cut after it.
inline constexpr std::size_t kTokenLimit = 32;

// The 32-bit value of a token, or nothing when it is not a number:
//   [+|-] digits           from -2147483648 to 2147483647
//   [+|-] $ hex digits     digits that fit in 32 bits, taken as those bits
// Leading zeros are allowed in both forms.
std::optional<std::int32_t> ParseNumberToken(std::string_view token);

}  // namespace console
