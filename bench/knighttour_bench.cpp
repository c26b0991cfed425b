// The whole knighttour run, its output written to a file, side by side with
// the plain form of the same search: a board with a border, eight calls for
// every placement, each call testing its cell.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/side_by_side.hpp"

namespace {

// The file both sides write, in TMPDIR (or /tmp), gone when the benchmark ends.
class OutputFile {
 public:
  OutputFile() {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/recursions-knighttour-bench-XXXXXX";
    // mkstemp fills in the X's inside path_ itself, so path_ holds the real name from here on. The
    // descriptor is closed at once because both benchmarks reopen the file by name.
    const int fd = mkstemp(path_.data());
    if (fd >= 0) close(fd);
  }
  ~OutputFile() { std::remove(path_.c_str()); }
  // A copy's destructor would remove the file while the other object still named it.
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const OutputFile kOutputFile;
const std::string& kOutput = kOutputFile.Path();

void BM_Program(benchmark::State& state) {
  const std::string program = std::string(RECURSIONS_BIN_DIR) + "/knighttour";
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(kOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the static destructors, so the child does not
      // delete the output file that the parent still owns.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("knighttour failed");
  }
}

// The plain search.
int Board[9][9];
int TourCount;
std::FILE* Out;

int& Cell(int row, int column) { return Board[row + 1][column + 1]; }

constexpr int kMoves[8][2] = {{-2, 1}, {-1, 2}, {1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}};

void PrintTour() {
  for (int row = 1; row <= 5; ++row) {
    for (int column = 1; column <= 5; ++column) std::fprintf(Out, "%3d", Cell(row, column));
    std::fputs("\r\n", Out);
  }
  std::fprintf(Out, "%d\r\n", ++TourCount);
}

void SearchTour(int row, int column, int step) {
  // One test refuses both the border, which holds -1, and squares already on the path, which hold
  // their step number.
  if (Cell(row, column) != 0) return;
  Cell(row, column) = step;
  if (step == 25) {
    PrintTour();
  } else {
    for (const auto& m : kMoves) SearchTour(row + m[0], column + m[1], step + 1);
  }
  // Freed only after all eight calls return, so the next branch finds the board as this call found
  // it.
  Cell(row, column) = 0;
}

void BM_PlainSearch(benchmark::State& state) {
  for (auto _ : state) {
    Out = std::fopen(kOutput.c_str(), "wb");
    TourCount = 0;
    for (int r = -1; r <= 7; ++r)
      for (int c = -1; c <= 7; ++c) Cell(r, c) = (r >= 1 && r <= 5 && c >= 1 && c <= 5) ? 0 : -1;
    // Each finished search leaves the 5 x 5 squares at 0, so the next start needs no new setup.
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 5; ++c) SearchTour(r, c, 1);
    std::fprintf(Out, "Число решений: %d", TourCount);
    std::fclose(Out);
    if (TourCount != 1728) state.SkipWithError("wrong count");
  }
}

BENCHMARK(BM_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(2));
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(2));

}  // namespace

RECURSIONS_BENCH_MAIN({{"BM_Program", "BM_PlainSearch", 0.45}});
