// For the tests that watch a program's window: skipped where no X server is
// named (not on CI, which always has one), failed where the one named does
// not answer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/xwindow.hpp"

#define REQUIRE_X_SERVER()                                                        \
  do {                                                                            \
    if (std::getenv("DISPLAY") == nullptr && std::getenv("CI") == nullptr)        \
      GTEST_SKIP() << "no X server: DISPLAY is not set";                          \
    ASSERT_TRUE(support::XServerAvailable()) << "no X server answers on DISPLAY"; \
  } while (false)
