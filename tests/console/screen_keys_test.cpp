// The screen console's keys (ScreenKeys) with a scripted feed of typed
// bytes and a scripted companion: what the reader gets, what the echo
// shows, and what keeps or ends the hold after a run-time error.
#include "console/screen_keys.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using console::Key;
using console::detail::KeyFeed;
using console::detail::Output;
using console::detail::ScreenKeys;
using Waited = KeyFeed::Waited;

// One step of a feed's script: what a wait ends with, and the bytes.
struct Step {
  Waited waited;
  std::string bytes;
};
Step Bytes(std::string bytes) { return {Waited::kBytes, std::move(bytes)}; }
Step Quiet() { return {Waited::kNothing, ""}; }

// Typed bytes from a script; once it is used up, the keys have ended.
class ScriptedFeed final : public KeyFeed {
 public:
  explicit ScriptedFeed(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

  Waited WaitForBytes(std::string& bytes, std::chrono::milliseconds /*timeout*/) override {
    ++waits;
    if (steps_.empty()) return Waited::kEnded;
    Step step = steps_.front();
    steps_.pop_front();
    bytes = step.bytes;
    return step.waited;
  }
  void DropTypedAhead() override { ++drops; }
  std::size_t Width() override { return 80; }

  std::size_t Left() const { return steps_.size(); }

  int waits = 0;
  int drops = 0;

 private:
  std::deque<Step> steps_;
};

// Keys handed over at each poll, from a script; after it, none. While held,
// the picture is on view for `on_view_polls` polls.
class ScriptedCompanion final : public console::ScreenCompanion {
 public:
  explicit ScriptedCompanion(std::vector<std::vector<Key>> polls, int on_view_polls = 1000)
      : polls_(polls.begin(), polls.end()), on_view_polls_(on_view_polls) {}

  void Poll(std::vector<Key>& keys) override { Hand(keys); }
  bool PollHeld(std::vector<Key>& keys) override {
    ++held_polls;
    if (held_polls > on_view_polls_) return false;
    Hand(keys);
    return true;
  }

  int held_polls = 0;

 private:
  void Hand(std::vector<Key>& keys) {
    if (polls_.empty()) return;
    keys.insert(keys.end(), polls_.front().begin(), polls_.front().end());
    polls_.pop_front();
  }
  std::deque<std::vector<Key>> polls_;
  int on_view_polls_;
};

constexpr Key kEnter{Key::Kind::kEnter};
constexpr Key kEscape{Key::Kind::kEscape};
Key Char(char c) { return {Key::Kind::kCharacter, static_cast<unsigned char>(c)}; }

// The keys under test, echoing into a file that the test reads back.
class ScreenKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    echo_file_ = std::tmpfile();
    ASSERT_NE(echo_file_, nullptr);
  }
  void TearDown() override { std::fclose(echo_file_); }

  // What the echo has shown so far.
  std::string Shown() {
    output_->Flush();
    std::string shown;
    char block[4096];
    ssize_t n = 0;
    off_t at = 0;
    while ((n = pread(fileno(echo_file_), block, sizeof block, at)) > 0) {
      shown.append(block, static_cast<std::size_t>(n));
      at += n;
    }
    return shown;
  }

  ScreenKeys& Keys(ScriptedFeed& feed, bool whole_keys = true) {
    output_ = std::make_unique<Output>(fileno(echo_file_), true);
    keys_ = std::make_unique<ScreenKeys>(feed, *output_, true, whole_keys, false);
    return *keys_;
  }

  // Everything the reader gets until the end of the keys, fetch by fetch.
  static std::vector<std::string> FetchAll(ScreenKeys& keys, std::size_t capacity = 64) {
    std::vector<std::string> fetched;
    std::vector<char> buffer(capacity);
    for (int i = 0; i < 100; ++i) {
      const std::size_t n = keys.Fetch(buffer.data(), buffer.size());
      if (n == 0) return fetched;
      fetched.emplace_back(buffer.data(), n);
    }
    ADD_FAILURE() << "no end of the keys";
    return fetched;
  }

  std::FILE* echo_file_ = nullptr;
  std::unique_ptr<Output> output_;
  std::unique_ptr<ScreenKeys> keys_;
};

using Lines = std::vector<std::string>;

TEST_F(ScreenKeysTest, ALineComesWhenEnterIsTypedWithItsEcho) {
  ScriptedFeed feed({Bytes("1"), Quiet(), Bytes("2\x7f"), Bytes("3\r")});
  ScreenKeys& keys = Keys(feed);
  EXPECT_EQ(FetchAll(keys), (Lines{"13\r\n"}));
  EXPECT_EQ(Shown(), "12\b \b3\r\n");
}

TEST_F(ScreenKeysTest, ALongLineIsHandedOutInPieces) {
  ScriptedFeed feed({Bytes("123456\r")});
  ScreenKeys& keys = Keys(feed);
  EXPECT_EQ(FetchAll(keys, 3), (Lines{"123", "456", "\r\n"}));
}

TEST_F(ScreenKeysTest, AtTheEndOfTheKeysThePartlyTypedLineStillCounts) {
  ScriptedFeed feed({Bytes("5\r7"), Bytes("8")});
  ScreenKeys& keys = Keys(feed);
  EXPECT_EQ(FetchAll(keys), (Lines{"5\r\n", "78"}));
}

TEST_F(ScreenKeysTest, AnEscAtTheEndOfABlockWaitsForMoreOnlyWhenKeysMayComeInPieces) {
  // In pieces: the Esc and "[A" are one arrow key, ignored.
  ScriptedFeed pieces({Bytes("1\x1b"), Bytes("[A"), Bytes("\r")});
  EXPECT_EQ(FetchAll(Keys(pieces, false)), (Lines{"1\r\n"}));
  // Whole keys: the Esc erases the line; "[A" is typed.
  ScriptedFeed whole({Bytes("1\x1b"), Bytes("[A"), Bytes("\r")});
  EXPECT_EQ(FetchAll(Keys(whole, true)), (Lines{"[A\r\n"}));
}

TEST_F(ScreenKeysTest, TheCompanionsKeysFollowThoseTypedBeforeThem) {
  ScriptedFeed feed({Bytes("4"), Quiet(), Quiet()});
  ScriptedCompanion companion({{}, {Char('2'), kEnter}});
  ScreenKeys& keys = Keys(feed);
  keys.Attach(&companion);
  EXPECT_EQ(FetchAll(keys), (Lines{"42\r\n"}));
}

// The break, shown when the run ends by it: the rest of the line being
// read and the keys typed ahead are forgotten, on the screen too.
TEST_F(ScreenKeysTest, ABreakForgetsTheLineBeingReadAndTheKeysTypedAhead) {
  ScriptedFeed feed({Bytes("12\r34\r5")});
  ScreenKeys& keys = Keys(feed);
  char buffer[2];
  EXPECT_EQ(std::string(buffer, keys.Fetch(buffer, sizeof buffer)), "12");
  keys.ShowBreak();
  EXPECT_EQ(feed.drops, 1);
  EXPECT_EQ(FetchAll(keys), Lines{});
  EXPECT_EQ(Shown(), "12\r\n^C\r\n");
}

// The hold: every wait that brings no Enter or Esc (a key of the companion
// that paces the drawing wakes the wait with nothing for the keys, other
// keys are typed) leaves the picture held.
struct HoldCase {
  const char* name;
  std::vector<Step> feed;
  std::vector<std::vector<Key>> companion;
  int on_view_polls;
  std::size_t feed_left;  // steps of the feed not waited for when the hold ended
};

class ScreenKeysHold : public ScreenKeysTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(ScreenKeysHold, EndsOnlyOnEnterEscTheBreakTheEndOrTheCompanionGone) {
  const HoldCase& c = GetParam();
  ScriptedFeed feed(c.feed);
  ScriptedCompanion companion(c.companion, c.on_view_polls);
  ScreenKeys& keys = Keys(feed);
  keys.Attach(&companion);
  keys.Hold();
  EXPECT_EQ(feed.Left(), c.feed_left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenKeysHold,
    testing::Values(
        HoldCase{"EnterOnTheTerminal", {Quiet(), Bytes("5"), Quiet(), Bytes("\r"), Quiet(), Quiet()}, {}, 1000, 2},
        HoldCase{"EscOnTheTerminal", {Quiet(), Bytes(" -+=."), Bytes("\x1b"), Quiet(), Quiet()}, {}, 1000, 2},
        HoldCase{"EnterOnTheCompanion", {Quiet(), Quiet(), Quiet(), Quiet()}, {{}, {}, {kEnter}}, 1000, 2},
        HoldCase{"EscOnTheCompanion", {Quiet(), Bytes("7"), Quiet(), Quiet()}, {{}, {}, {kEscape}}, 1000, 2},
        HoldCase{"TheBreak", {Quiet(), Bytes("x"), {Waited::kBreak, ""}, Quiet()}, {}, 1000, 1},
        HoldCase{"ClosedUnderTheProgram", {Quiet(), {Waited::kGone, ""}, Quiet()}, {}, 1000, 1},
        HoldCase{"TheEndOfTheKeys", {Quiet(), Bytes("x")}, {}, 1000, 0},
        HoldCase{"TheCompanionGone", {Quiet(), Quiet(), Quiet(), Quiet(), Quiet()}, {}, 3, 2}),
    [](const testing::TestParamInfo<HoldCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(ScreenKeysTest, KeysTypedBeforeTheHoldDoNotEndIt) {
  // Enter and Esc typed ahead, not yet read: the hold forgets them and ends
  // on the Enter typed after.
  ScriptedFeed feed({Bytes("3\r\r\x1b"), Quiet(), Bytes("\r"), Quiet()});
  ScriptedCompanion companion({});
  ScreenKeys& keys = Keys(feed);
  keys.Attach(&companion);
  char buffer[64];
  EXPECT_EQ(std::string(buffer, keys.Fetch(buffer, sizeof buffer)), "3\r\n");
  keys.Hold();
  EXPECT_EQ(feed.Left(), 1u);
}

TEST_F(ScreenKeysTest, WithoutACompanionThereIsNoHold) {
  ScriptedFeed feed({Quiet(), Bytes("\r")});
  ScreenKeys& keys = Keys(feed);
  keys.Hold();
  EXPECT_EQ(feed.waits, 0);
}

}  // namespace
