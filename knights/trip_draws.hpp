// The draws of knighttrip: whole numbers from 1 to 8, each equally likely,
// from a generator seeded from the clock. The environment variable
// KNIGHTTRIP_DRAWS may hold the first draws, numbers from 1 to 8 separated
// by spaces or tabs; the generator takes over when they run out.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace knights {

class Draws {
 public:
  // The draws given in KNIGHTTRIP_DRAWS, then the generator. A value of
  // any other form, an empty one or one of spaces and tabs only included,
  // is refused: a line on the standard error, exit code 2.
  static Draws FromEnvironment();

  // Starts the generator from the time of day.
  void SeedFromClock();

  // The next draw, from 1 to 8.
  int Next();

 private:
  std::vector<int> given_;
  std::size_t used_ = 0;
  std::mt19937 generator_;
  std::uniform_int_distribution<int> one_to_eight_{1, 8};
};

}  // namespace knights
