// The tests' temporary files: made in TMPDIR (or /tmp), and gone when the
// test that made them ends, however it ends.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// TMPDIR set to `value` (or unset) for the life of the object.
class TmpdirAs {
 public:
  explicit TmpdirAs(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    if (value)
      setenv("TMPDIR", value->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  ~TmpdirAs() {
    if (old_)
      setenv("TMPDIR", old_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  TmpdirAs(const TmpdirAs&) = delete;
  TmpdirAs& operator=(const TmpdirAs&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(TempFile, IsThereWhileHeldAndGoneAfter) {
  std::string path;
  {
    const support::TempFile file("held");
    path = file.Path();
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(support::TempDirectory()));
    EXPECT_EQ(fs::path(path).filename().string().rfind("recursions-held-", 0), 0u) << path;
    const support::TempFile other("held");
    EXPECT_NE(other.Path(), path);
  }
  EXPECT_FALSE(Exists(path)) << path;
}

// What a program or the test put under the name goes too: a file made
// afresh after a remove, or a fifo.
TEST(TempFile, RemovesWhatTheNameHoldsAtTheEnd) {
  std::string rewritten;
  std::string fifo;
  {
    const support::TempFile a("rewritten");
    const support::TempFile b("fifo");
    rewritten = a.Path();
    fifo = b.Path();
    std::remove(rewritten.c_str());
    std::ofstream(rewritten) << "made again";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  }
  EXPECT_FALSE(Exists(rewritten));
  EXPECT_FALSE(Exists(fifo));
}

std::string failed_with;

void FailsHoldingATempFile() {
  const support::TempFile file("failed");
  failed_with = file.Path();
  std::ofstream(file.Path()) << "written before the failure";
  ASSERT_TRUE(false) << "a failed assertion";
}

TEST(TempFile, GoneAfterAFailedAssertion) {
  EXPECT_FATAL_FAILURE(FailsHoldingATempFile(), "a failed assertion");
  ASSERT_FALSE(failed_with.empty());
  EXPECT_FALSE(Exists(failed_with)) << failed_with;
}

TEST(TempFile, GoneAfterAnException) {
  std::string path;
  try {
    const support::TempFile file("thrown");
    path = file.Path();
    throw std::runtime_error("thrown");
  } catch (const std::runtime_error&) {
  }
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(Exists(path)) << path;
}

// A long line handed on by moving: the file stays as long as its last
// holder, and goes with it.
TEST(TempFile, LongLineFileIsSparseAndGoesWithItsLastHolder) {
  std::string path;
  {
    support::TempFile made = support::LongLineFile("5", std::uint64_t{1} << 30);
    path = made.Path();
    const support::TempFile held = std::move(made);
    EXPECT_EQ(held.Path(), path);
    EXPECT_EQ(fs::file_size(path), (std::uint64_t{1} << 30) + 1);
    std::ifstream in(path);
    EXPECT_EQ(in.get(), '5');
    EXPECT_EQ(in.get(), 0);
  }
  EXPECT_FALSE(Exists(path)) << path;
}

TEST(TempDir, GoesWithEverythingInIt) {
  std::string path;
  {
    const support::TempDir dir("dir");
    path = dir.Path();
    ASSERT_TRUE(fs::is_directory(path));
    EXPECT_EQ(fs::path(path).filename().string().rfind("recursions-dir-", 0), 0u) << path;
    fs::create_directory(path + "/inner");
    std::ofstream(path + "/inner/file") << "x";
  }
  EXPECT_FALSE(Exists(path)) << path;
}

TEST(TempDirectory, IsTmpdirWhenItNamesOneAndTmpOtherwise) {
  const support::TempDir dir("tmpdir");
  {
    const TmpdirAs set(dir.Path());
    EXPECT_EQ(support::TempDirectory(), dir.Path());
    const support::TempFile file("inside");
    const support::TempDir inner("inside");
    EXPECT_EQ(fs::path(file.Path()).parent_path(), fs::path(dir.Path()));
    EXPECT_EQ(fs::path(inner.Path()).parent_path(), fs::path(dir.Path()));
    EXPECT_EQ(fs::path(support::TempPath("inside")).parent_path(), fs::path(dir.Path()));
  }
  {
    const TmpdirAs empty(std::string{});
    EXPECT_EQ(support::TempDirectory(), "/tmp");
  }
  {
    const TmpdirAs unset(std::nullopt);
    EXPECT_EQ(support::TempDirectory(), "/tmp");
  }
}

// TempPath leaves the removing to its caller, and removes what is left when
// the process ends.
TEST(TempPath, LeftOnesGoWhenTheProcessEnds) {
  const support::TempDir dir("exit");
  const TmpdirAs set(dir.Path());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string path = support::TempPath("left");
    std::exit(Exists(path) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "TempPath made no file";
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
