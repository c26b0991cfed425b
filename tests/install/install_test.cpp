// The installation as a user meets it: the manual pages read by man, groff
// and mandoc; `cmake --install` into a temporary prefix, with the installed
// programs run through a pipe; and the Debian package built by CPack,
// unpacked with dpkg-deb, its files, fields and dependencies checked, a
// program run from it, and lintian's checks run on it when lintian is
// installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "program_table.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;
using support::Run;
using support::RunOptions;
using support::RunResult;

// A program of the table (programs.json): its manual page quotes its
// prompts and its other texts.
using Program = support::TableEntry;

std::string ProgramName(const testing::TestParamInfo<Program>& info) { return info.param.name; }

const std::vector<Program>& Programs() { return support::ProgramTable(); }

std::vector<std::string> Pictures() {
  std::vector<std::string> pictures;
  for (const Program& p : Programs()) {
    if (!p.picture.empty()) pictures.push_back(p.picture);
  }
  return pictures;
}

// A directory of its own under the temporary directory, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = support::TempDirectory() + "/recursions-install-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A tool run to its end; its output on failure.
RunResult Tool(const std::string& path, const std::vector<std::string>& args, const RunOptions& options = {}) {
  RunResult r = Run(path, args, options);
  EXPECT_FALSE(r.timed_out) << path;
  return r;
}

void Install(const fs::path& prefix) {
  const RunResult r = Tool(RECURSIONS_CMAKE, {"--install", RECURSIONS_BUILD_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
}

// Every file and link under `root`, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// What an installation holds, relative to its prefix.
std::set<std::string> ExpectedFiles() {
  std::set<std::string> files;
  for (const Program& p : Programs()) {
    files.insert(std::string("bin/") + p.name);
    files.insert(std::string("share/man/man6/") + p.name + ".6.gz");
  }
  for (const char* doc : {"README", "copyright", "changelog.gz"})
    files.insert(std::string("share/doc/recursions/") + doc);
  for (const std::string& picture : Pictures()) files.insert(std::string("share/doc/recursions/pictures/") + picture);
  return files;
}

// man with UTF-8 text, on lines wide enough that no paragraph is broken
// (so no text is spread by justification), straight to the output, and
// every troff warning shown on the standard error.
RunOptions ManOptions() {
  RunOptions options;
  options.env = {{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "1000"}, {"MANROFFOPT", "-ww"}, {"MANPAGER", "cat"}};
  return options;
}

// factorial through a pipe, ending normally and with its nesting limit.
void ExpectFactorialRuns(const fs::path& bin) {
  const std::string factorial = (bin / "factorial").string();
  RunOptions five;
  five.input = "5\n";
  const RunResult normal = Run(factorial, five);
  EXPECT_EQ(normal.exit_code, 0);
  EXPECT_EQ(normal.out, "Введите целое число: f= 120\r\n");
  RunOptions zero;
  zero.input = "0\n";
  const RunResult limit = Run(factorial, zero);
  EXPECT_EQ(limit.exit_code, 202);
  EXPECT_EQ(limit.out.rfind("Введите целое число: Runtime error 202 at ", 0), 0u) << limit.out;
}

// The licence as Debian's machine-readable copyright file, word for word
// from LICENSE, and the changelog, whose first entry is the package's
// version signed by its maintainer.
void ExpectCopyrightAndChangelog(const fs::path& doc) {
  const std::string copyright = support::ReadFile((doc / "copyright").string());
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 the Recursions authors\nLicense: Expat\n"), std::string::npos)
      << copyright;
  const std::string license = support::ReadFile(std::string(RECURSIONS_SOURCE_DIR) + "/LICENSE");
  std::string indented;  // LICENSE's words after its copyright line, as the copyright file indents them
  for (std::size_t at = license.find("\n\nPermission") + 2; at < license.size();) {
    const std::size_t end = license.find('\n', at);
    const std::string line = license.substr(at, end - at);
    indented += line.empty() ? " .\n" : " " + line + "\n";
    at = end + 1;
  }
  EXPECT_NE(copyright.find(indented), std::string::npos) << copyright;

  const RunResult changelog = Tool(RECURSIONS_GZIP, {"-dc", (doc / "changelog.gz").string()});
  ASSERT_EQ(changelog.exit_code, 0) << changelog.err;
  EXPECT_EQ(changelog.out.rfind("recursions (" RECURSIONS_VERSION ") unstable; urgency=medium\n", 0), 0u)
      << changelog.out;
  EXPECT_NE(changelog.out.find("\n -- " RECURSIONS_MAINTAINER "  "), std::string::npos) << changelog.out;
}

// --- The manual pages as built --------------------------------------------

class ManualPage : public testing::TestWithParam<Program> {
 protected:
  std::string Page() const { return std::string(RECURSIONS_MAN_DIR) + "/" + GetParam().name + ".6"; }
};

TEST_P(ManualPage, GroffFindsNothingToWarnAbout) {
  const RunResult r = Tool(RECURSIONS_GROFF, {"-k", "-ww", "-z", "-man", "-Tutf8", Page()});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
}

// Every message of mandoc's lint, its style messages included (-W style:
// lines of text longer than 80 bytes, white space at the end of a line).
TEST_P(ManualPage, MandocLintFindsNothingToWarnAbout) {
  const RunResult r = Tool(RECURSIONS_MANDOC, {"-T", "lint", "-W", "style", Page()});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "");
}

TEST_P(ManualPage, ManShowsItsSectionsAndQuotesTheProgram) {
  const RunResult r = Tool(RECURSIONS_MAN, {"-l", Page()}, ManOptions());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "DIALOGUE", "OUTPUT", "KEYS", "EXIT STATUS"}) {
    EXPECT_NE(r.out.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
  }
  EXPECT_NE(r.out.find(std::string("\n       ") + GetParam().name + " - "), std::string::npos) << r.out;
  std::vector<std::string> quoted = GetParam().prompts;
  quoted.insert(quoted.end(), GetParam().texts.begin(), GetParam().texts.end());
  EXPECT_FALSE(quoted.empty()) << "programs.json gives no text of " << GetParam().name;
  for (const std::string& text : quoted) EXPECT_NE(r.out.find("“" + text + "”"), std::string::npos) << text;
  // Every program's page tells the variable of the tree of activations.
  EXPECT_NE(r.out.find("\nENVIRONMENT\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("RECURSIONS_TRACE\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("exit code 2"), std::string::npos) << r.out;
}

// Every page's example shows a traced run of its own program: its routine's
// calls as the tree writes them, with their ends; no other program's
// routine is named on the page.
TEST_P(ManualPage, ItsExampleShowsItsOwnProgramsTrace) {
  const RunResult r = Tool(RECURSIONS_MAN, {"-l", Page()}, ManOptions());
  ASSERT_EQ(r.exit_code, 0);
  const std::size_t examples = r.out.find("\nEXAMPLES\n");
  ASSERT_NE(examples, std::string::npos) << r.out;
  const std::string section = r.out.substr(examples);
  EXPECT_NE(section.find("RECURSIONS_TRACE=trace.txt"), std::string::npos) << section;
  EXPECT_NE(section.find("           " + GetParam().routine + "("), std::string::npos) << section;
  EXPECT_TRUE(section.find("\n           end\n") != std::string::npos ||
              section.find("\n           = ") != std::string::npos ||
              section.find("\n               " + GetParam().routine + "(") != std::string::npos)
      << "no call's end nor a call within another: " << section;
  for (const Program& other : Programs()) {
    if (other.routine == GetParam().routine) continue;
    EXPECT_EQ(r.out.find(other.routine + "("), std::string::npos) << other.routine << " on the page";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage, testing::ValuesIn(Programs()), ProgramName);

TEST(ManualPageOfKnighttrip, TellsItsVariable) {
  const RunResult r = Tool(RECURSIONS_MAN, {"-l", std::string(RECURSIONS_MAN_DIR) + "/knighttrip.6"}, ManOptions());
  EXPECT_NE(r.out.find("KNIGHTTRIP_DRAWS\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("an empty one included, is refused"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("KNIGHTTRIP_DRAWS=\"2 2 4 6 5 1 7 7 8 3 6 3 3 5\" knighttrip"), std::string::npos);
}

TEST(ManualPageOfAFigure, TellsThePaceItStartsAt) {
  for (const Program& p : Programs()) {
    if (!p.screen) continue;
    const std::string figure = p.name;
    const RunResult r =
        Tool(RECURSIONS_MAN, {"-l", std::string(RECURSIONS_MAN_DIR) + "/" + figure + ".6"}, ManOptions());
    EXPECT_NE(r.out.find("\n       RECURSIONS_PACE\n"), std::string::npos) << figure << r.out;
    EXPECT_NE(r.out.find("4096 or 8192"), std::string::npos) << figure;
    EXPECT_NE(r.out.find("dark-grey frame"), std::string::npos) << figure;
  }
}

// --- cmake --install ------------------------------------------------------

class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    Install(prefix_->Path());
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  static fs::path Prefix() { return prefix_->Path(); }

 private:
  static TempDir* prefix_;
};

TempDir* Installed::prefix_ = nullptr;

TEST_F(Installed, HoldsTheProgramsTheirPagesAndTheReadme) {
  EXPECT_EQ(FilesUnder(Prefix()), ExpectedFiles());
  for (const Program& p : Programs()) {
    const auto perms = fs::status(Prefix() / "bin" / p.name).permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << p.name;
  }
}

TEST_F(Installed, PicturesAreTheReadmesPictures) {
  for (const std::string& picture : Pictures()) {
    EXPECT_EQ(support::ReadFile((Prefix() / "share/doc/recursions/pictures" / picture).string()),
              support::ReadFile(std::string(RECURSIONS_SOURCE_DIR) + "/docs/pictures/" + picture))
        << picture;
  }
  const std::string readme = support::ReadFile((Prefix() / "share/doc/recursions/README").string());
  for (const Program& p : Programs()) EXPECT_NE(readme.find(std::string("\n  ") + p.name + " "), std::string::npos);
}

TEST_F(Installed, ProgramsRunThroughAPipe) {
  ExpectFactorialRuns(Prefix() / "bin");
  RunOptions options;
  options.input = "5\n7\n-3\n0\n";
  const RunResult reverse = support::Run((Prefix() / "bin/reverse").string(), options);
  EXPECT_EQ(reverse.exit_code, 0);
  EXPECT_EQ(reverse.out, "Вводите числа (0-конец ввода):\r\n0\r\n-3\r\n7\r\n5\r\n");
}

TEST_F(Installed, HoldsTheCopyrightAndTheChangelog) { ExpectCopyrightAndChangelog(Prefix() / "share/doc/recursions"); }

TEST_F(Installed, ManFindsTheCompressedPages) {
  const std::string manpath = (Prefix() / "share/man").string();
  const RunResult r = Tool(RECURSIONS_MAN, {"-M", manpath, "6", "fibonacci"}, ManOptions());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Введите целое число:"), std::string::npos) << r.out;
}

// --- The Debian package ---------------------------------------------------

TEST(Package, InstallsTheSameFilesUnderUsrAndDeclaresTheRuntimeLibraries) {
  TempDir work;
  const fs::path out = work.Path() / "out";
  const RunResult packed =
      Tool(RECURSIONS_CPACK,
           {"-G", "DEB", "--config", std::string(RECURSIONS_BUILD_DIR) + "/CPackConfig.cmake", "-B", out.string()});
  ASSERT_EQ(packed.exit_code, 0) << packed.out << packed.err;
  std::vector<fs::path> debs;
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.path().extension() == ".deb") debs.push_back(entry.path());
  }
  ASSERT_EQ(debs.size(), 1u) << packed.out;
  const std::string deb = debs.front().string();
  EXPECT_EQ(debs.front().filename().string().rfind("recursions_", 0), 0u) << deb;

  const RunResult depends = Tool(RECURSIONS_DPKG_DEB, {"-f", deb, "Depends"});
  ASSERT_EQ(depends.exit_code, 0) << depends.err;
  for (const char* library : {"libsdl2-2.0-0 ", "libc6 ", "libstdc++6 "}) {
    EXPECT_NE(depends.out.find(library), std::string::npos) << library << " in " << depends.out;
  }
  EXPECT_EQ(depends.out.find("-dev"), std::string::npos) << depends.out;
  const RunResult section = Tool(RECURSIONS_DPKG_DEB, {"-f", deb, "Section"});
  EXPECT_EQ(section.out, "education\n");
  const RunResult maintainer = Tool(RECURSIONS_DPKG_DEB, {"-f", deb, "Maintainer"});
  EXPECT_EQ(maintainer.out, std::string(RECURSIONS_MAINTAINER) + "\n");

  const fs::path root = work.Path() / "root";
  const RunResult unpacked = Tool(RECURSIONS_DPKG_DEB, {"-x", deb, root.string()});
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  // Nothing outside /usr, and under it what `cmake --install` puts under its prefix.
  std::set<std::string> under_usr;
  for (const auto& file : ExpectedFiles()) under_usr.insert("usr/" + file);
  EXPECT_EQ(FilesUnder(root), under_usr);
  ExpectFactorialRuns(root / "usr/bin");
  ExpectCopyrightAndChangelog(root / "usr/share/doc/recursions");

  if (std::string(RECURSIONS_LINTIAN).empty()) {
    GTEST_SKIP() << "lintian is not installed (scripts/setup.sh installs it)";
  }
  // Every tag, the pedantic and informational ones included. lintian warns
  // on its standard error when it runs as root; its findings come on the
  // standard output.
  std::vector<std::string> args = {"--pedantic", "-I"};
  // A build that is not packaged for use (the sanitizers' build, a debug
  // build) goes without the hardening flags: all else is checked the same.
  if (!RECURSIONS_HARDENED)
    args.insert(args.end(), {"--suppress-tags", "hardening-no-fortify-functions,hardening-no-bindnow"});
  args.push_back(deb);
  // lintian leaves a database file of its own behind in its temporary
  // directory: one of the test's, which goes with it.
  RunOptions in_work;
  const fs::path lintian_tmp = work.Path() / "tmp";
  fs::create_directory(lintian_tmp);
  in_work.env = {{"TMPDIR", lintian_tmp.string()}};
  const RunResult lintian = Tool(RECURSIONS_LINTIAN, args, in_work);
  EXPECT_EQ(lintian.exit_code, 0) << lintian.out << lintian.err;
  EXPECT_EQ(lintian.out, "");
}

}  // namespace
