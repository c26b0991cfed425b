// Every input saved in the fuzzers' corpus, run through the same checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/checks.hpp"

namespace {

// Reads each entry whole and in binary mode, so CR, LF and byte 26 reach the checks unchanged. A
// missing directory throws from the iterator.
std::vector<std::string> Inputs(const std::string& target) {
  std::vector<std::string> inputs;
  const std::filesystem::path dir = std::filesystem::path(RECURSIONS_FUZZ_CORPUS) / target;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return inputs;
}

template <typename Check>
void RunAll(const std::string& target, Check check) {
  const auto inputs = Inputs(target);
  // Without this, an empty directory would pass with nothing checked. ASSERT leaves only RunAll,
  // which is enough as each test does nothing else.
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) {
    // EXPECT lets the remaining inputs run after one fails.
    EXPECT_EQ(check(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
        << "input of " << input.size() << " bytes";
  }
}

TEST(FuzzCorpus, Reader) { RunAll("reader", fuzz::CheckReader); }
TEST(FuzzCorpus, Editor) { RunAll("editor", fuzz::CheckEditor); }
TEST(FuzzCorpus, Raster) { RunAll("raster", fuzz::CheckRaster); }

}  // namespace
