// Checks run over arbitrary bytes, by the fuzzers and by the regular suite
// over the saved corpus. Each returns an empty string when all is well and
// otherwise says what went wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The number reader and the line discipline over the bytes, split into
// blocks, against a small independent model of the grammar.
std::string CheckReader(const std::uint8_t* data, std::size_t size);

// The screen console's key decoder and line editor over the bytes as keys.
std::string CheckEditor(const std::uint8_t* data, std::size_t size);

// The raster over arbitrary lines and circles: nothing written outside the
// surface, and where the figures lie near the screen, the same pixels as a
// larger surface shows on the screen's part of it.
std::string CheckRaster(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
