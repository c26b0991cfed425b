/*
 * Serves draws from a checked list first and from a random generator after it. FromEnvironment
 * returns a new object whose generator has the default seed, so SeedFromClock must follow it;
 * otherwise every run would draw the same random numbers.
 */
#include "knights/trip_draws.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/shown_value.hpp"

namespace knights {

namespace {

constexpr const char* kVariable = "KNIGHTTRIP_DRAWS";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void Refuse(std::string_view token) {
  std::fprintf(stderr, "knighttrip: %s holds \"%s\"; it takes numbers from 1 to 8 separated by spaces or tabs\n",
               kVariable, console::ShownValue(token).c_str());
  std::exit(2);
}

}  // namespace

Draws Draws::FromEnvironment() {
  Draws draws;
  const char* value = std::getenv(kVariable);
  if (value == nullptr) return draws;
  const std::string_view given = value;
  std::size_t i = 0;
  while (i < given.size()) {
    if (IsBlank(given[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < given.size() && !IsBlank(given[end])) ++end;
    const std::string_view token = given.substr(i, end - i);
    // Only a single digit passes: "3 8" gives the draws 3 and 8, while "38" or "3,8" is refused
    // whole.
    if (token.size() != 1 || token[0] < '1' || token[0] > '8') Refuse(token);
    draws.given_.push_back(token[0] - '0');
    i = end;
  }
  // Set but holding no draw: a mistake rather than a wish for a random board,
  // which is had by leaving the variable unset.
  if (draws.given_.empty()) Refuse(given);
  return draws;
}

void Draws::SeedFromClock() {
  const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // seed_seq keeps 32 bits of each value, so the count goes in as two halves.
  std::seed_seq seed{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
  generator_.seed(seed);
}

int Draws::Next() {
  // The generator does not advance while given draws remain.
  if (used_ < given_.size()) return given_[used_++];
  return one_to_eight_(generator_);
}

}  // namespace knights
