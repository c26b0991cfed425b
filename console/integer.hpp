// The two whole-number types of the programs and their wrapping arithmetic.
//
// Integer is 16 bits and Long integer 32 bits; both wrap silently on
// overflow. The wrapping is done in unsigned arithmetic and then converted
// back, which C++20 defines as reduction modulo 2^N, so no signed overflow
// ever happens.
#pragma once

#include <cstdint>

namespace console {

using Integer = std::int16_t;
using LongInt = std::int32_t;

// The low 16 bits of a whole number, as a signed Integer.
constexpr Integer LowWord(std::int64_t value) {
  return static_cast<Integer>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

constexpr Integer Add(Integer a, Integer b) { return LowWord(std::int32_t{a} + std::int32_t{b}); }
constexpr Integer Sub(Integer a, Integer b) { return LowWord(std::int32_t{a} - std::int32_t{b}); }

constexpr LongInt LongAdd(LongInt a, LongInt b) {
  return static_cast<LongInt>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr LongInt LongMul(LongInt a, LongInt b) {
  return static_cast<LongInt>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace console
