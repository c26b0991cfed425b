// The screen console: the dialogue on the controlling terminal in raw mode,
// with the line editor of its own. Without a controlling terminal (a pipe, a
// service) it reads the standard input as if its bytes were typed keys and
// writes to the standard output.
#include "console/screen.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "console/control.hpp"
#include "console/device.hpp"
#include "console/key_echo.hpp"
#include "console/line_editor.hpp"

namespace console {

namespace detail {

namespace {

constexpr int kCompanionPollMs = 15;

class ScreenDevice final : public Device {
 public:
  ScreenDevice()
      // Never blocking: a Ctrl-C discards the keys it interrupts, and a read
      // that began after the wait saw them must not then wait for more.
      : terminal_(AboveStandardStreams(open("/dev/tty", O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))),
        input_(terminal_ >= 0 ? terminal_ : STDIN_FILENO),
        output_(terminal_ >= 0 ? terminal_ : STDOUT_FILENO, true),
#if CONSOLE_CP866_TERMINAL
        decoder_(false)
#else
        decoder_(true)
#endif
  {
    termios saved{};
    if (terminal_ >= 0 && tcgetattr(terminal_, &saved) == 0) {
      termios raw = saved;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
      raw.c_lflag |= ISIG;  // the interrupt key stays the break key
      raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
      raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      raw.c_cc[VSUSP] = _POSIX_VDISABLE;
      raw.c_cc[VQUIT] = _POSIX_VDISABLE;
      HoldTerminal(terminal_, saved, raw);
      raw_ = tcsetattr(terminal_, TCSANOW, &raw) == 0;
    }
    RegisterBreakEcho(output_.Fd(), "^C\r\n");
    output_.SetWidth(TerminalWidth());
  }

  Output& Text() override { return output_; }

  std::size_t Fetch(char* buffer, std::size_t capacity) override {
    while (true) {
      CheckBreak();
      if (!line_.empty()) return HandOut(line_, buffer, capacity);
      if (ApplyQueuedKeys()) continue;
      if (input_ended_) return 0;
      WaitForKeys();
    }
  }

  void ShowBreak() override {
    if (raw_) tcflush(terminal_, TCIFLUSH);
    Forget();
    line_.clear();
    editor_.Discard();
    output_.PutRaw("^C\r\n");
  }

  // After a run-time error report, with a window beside the console and a
  // person at the terminal: the picture stays on view until they press
  // Enter or Esc, on the terminal or in the window, or close the window.
  // A script (standard input not a terminal) is not held up.
  void HoldAfterReport() override {
    if (companion_ == nullptr || terminal_ < 0 || isatty(STDIN_FILENO) != 1) return;
    Forget();  // keys typed ahead before the error do not end it
    while (true) {
      pollfd p[2] = {{terminal_, POLLIN, 0}, {BreakWakeFd(), POLLIN, 0}};
      const int ready = poll(p, 2, kCompanionPollMs);
      const bool on_view = companion_->PollHeld(typed_);
      QueueTyped();
      if (ready > 0 && p[1].revents != 0) return;  // the break key ends it too
      if (ready > 0 && p[0].revents != 0) {
        if (!ReadKeys()) return;
      } else {
        SettleEscape();
      }
      if (!on_view || EnterOrEscapeQueued()) return;
    }
  }

  void Attach(ScreenCompanion* companion) { companion_ = companion; }

 private:
  // How long an Esc waits for the rest of a sequence that a slow link
  // delivers in pieces before it counts as the Esc key.
  static constexpr std::chrono::milliseconds kEscapeWait{40};

  void WaitForKeys() {
    int timeout = companion_ != nullptr ? kCompanionPollMs : -1;
    if (decoder_.EscapePending()) timeout = static_cast<int>(kEscapeWait.count()) / 2;
    pollfd p[2] = {{input_, POLLIN, 0}, {BreakWakeFd(), POLLIN, 0}};
    const int ready = poll(p, 2, timeout);
    if (companion_ != nullptr) {
      companion_->Poll(typed_);
      QueueTyped();
    }
    if (ready < 0) {
      if (errno != EINTR) input_ended_ = true;
      return;
    }
    if (ready == 0 || p[0].revents == 0) {
      SettleEscape();
      return;
    }
    if (!ReadKeys()) {
      // End of the keys: what was typed of the last line still counts.
      decoder_.Settle(queued_);
      if (!ApplyQueuedKeys() && !editor_.Line().empty()) line_ = editor_.Line();
      editor_.Discard();
      input_ended_ = true;
    }
  }

  // Reads what the terminal has sent and decodes it; false at the end of
  // the keys.
  bool ReadKeys() {
    char block[4096];
    const ssize_t n = read(input_, block, sizeof block);
    if (n > 0) {
      if (next_ == queued_.size()) Forget();
      decoder_.Feed(std::string_view(block, static_cast<std::size_t>(n)), queued_);
      if (decoder_.EscapePending()) escape_since_ = std::chrono::steady_clock::now();
      return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
  }

  // An Esc that nothing followed in time is the Esc key.
  void SettleEscape() {
    if (decoder_.EscapePending() && std::chrono::steady_clock::now() - escape_since_ >= kEscapeWait) {
      if (next_ == queued_.size()) Forget();
      decoder_.Settle(queued_);
    }
  }

  bool EnterOrEscapeQueued() const {
    for (std::size_t i = next_; i < queued_.size(); ++i) {
      if (queued_[i].kind == Key::Kind::kEnter || queued_[i].kind == Key::Kind::kEscape) return true;
    }
    return false;
  }

  // The keys the companion handed over, after those typed on the terminal.
  void QueueTyped() {
    for (const Key& key : typed_) Queue(key);
    typed_.clear();
  }

  void Queue(const Key& key) {
    if (next_ == queued_.size()) Forget();
    queued_.push_back(key);
  }
  // Drops the keys typed ahead; the storage stays for the next ones.
  void Forget() {
    queued_.clear();
    next_ = 0;
  }

  // Applies typed keys until a line is complete; true when one is.
  bool ApplyQueuedKeys() {
    if (next_ < queued_.size()) output_.SetWidth(TerminalWidth());
    return ApplyKeys(queued_, next_, editor_, output_, terminal_ >= 0, line_);
  }

  std::size_t TerminalWidth() const {
    winsize size{};
    if (terminal_ >= 0 && ioctl(terminal_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
  }

  int terminal_;
  int input_;
  Output output_;
  KeyDecoder decoder_;
  LineEditor editor_;
  bool raw_ = false;
  bool input_ended_ = false;
  std::vector<Key> queued_;  // keys typed ahead, from next_ on
  std::vector<Key> typed_;   // keys the companion hands over, reused
  std::size_t next_ = 0;
  std::string line_;                                      // the delivered line not yet read
  std::chrono::steady_clock::time_point escape_since_{};  // when the Esc now waiting came
  ScreenCompanion* companion_ = nullptr;
};

ScreenDevice& Screen() { return StartedDevice<ScreenDevice>(); }

}  // namespace

Device& TheDevice() { return Screen(); }

}  // namespace detail

void AttachCompanion(ScreenCompanion* companion) { detail::Screen().Attach(companion); }

void NoteBreak() { detail::OnInterrupt(SIGINT); }

}  // namespace console
