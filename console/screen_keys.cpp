#include "console/screen_keys.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/console.hpp"
#include "console/device.hpp"

namespace console::detail {

namespace {

// Erases the character before the cursor, also across the edge of a row.
void EraseBack(Output& output, bool terminal) {
  const std::size_t width = output.Width();
  const std::size_t column = output.Column();
  if (!terminal || (column > 0 && column < width)) {
    output.PutRaw("\b \b");
    output.SetColumn(column > 0 ? column - 1 : 0);
    return;
  }
  const std::string last = "\x1b[" + std::to_string(width) + "G\x1b[K";
  output.PutRaw(column == 0 ? "\x1b[A" + last : last);
  output.SetColumn(width - 1);
}

}  // namespace

std::size_t ScreenKeys::Fetch(char* buffer, std::size_t capacity) {
  while (true) {
    CheckBreak();
    if (!line_.empty()) {
      const std::size_t n = std::min(capacity, line_.size());
      std::memcpy(buffer, line_.data(), n);
      line_.erase(0, n);
      return n;
    }
    if (ApplyQueued()) continue;
    if (ended_) {
      // What was typed of the last line still counts, without a line end.
      if (editor_.Line().empty()) return 0;
      line_ = editor_.Line();
      editor_.Discard();
      continue;
    }
    WaitForKeys();
  }
}

void ScreenKeys::ShowBreak() {
  feed_.DropTypedAhead();
  Forget();
  line_.clear();
  editor_.Discard();
  output_.PutRaw("^C\r\n");
}

void ScreenKeys::Hold() {
  if (companion_ == nullptr) return;
  Forget();  // keys typed ahead before the error do not end it
  while (true) {
    const bool on_view = companion_->PollHeld(typed_);
    QueueTyped();
    if (!on_view || EnterOrEscapeQueued()) return;
    // Every other key (the companion's pace keys among them) leaves the
    // picture held; the break, the end of the keys and a closed screen end
    // the hold.
    const KeyFeed::Waited waited = Receive(kCompanionPoll);
    if (waited == KeyFeed::Waited::kEnded || waited == KeyFeed::Waited::kBreak || waited == KeyFeed::Waited::kGone) {
      return;
    }
  }
}

void ScreenKeys::WaitForKeys() {
  if (companion_ != nullptr) {
    companion_->Poll(typed_);
    QueueTyped();
    if (next_ < queued_.size()) return;
  }
  switch (Receive(companion_ != nullptr ? kCompanionPoll : std::chrono::milliseconds{-1})) {
    case KeyFeed::Waited::kEnded:
      // An Esc at the very end is the Esc key.
      decoder_.Settle(queued_);
      ended_ = true;
      break;
    case KeyFeed::Waited::kGone:
      EndRun(kBreakCode, "the screen was closed");
    case KeyFeed::Waited::kBytes:
    case KeyFeed::Waited::kNothing:
    case KeyFeed::Waited::kBreak:  // acted on by the next fetch
      break;
  }
}

KeyFeed::Waited ScreenKeys::Receive(std::chrono::milliseconds timeout) {
  if (decoder_.EscapePending()) timeout = kEscapeWait / 2;
  bytes_.clear();
  const KeyFeed::Waited waited = feed_.WaitForBytes(bytes_, timeout);
  if (waited == KeyFeed::Waited::kBytes && !bytes_.empty()) {
    if (next_ == queued_.size()) Forget();
    decoder_.Feed(std::string_view(bytes_), queued_);
    if (whole_keys_) {
      decoder_.Settle(queued_);
    } else if (decoder_.EscapePending()) {
      escape_since_ = std::chrono::steady_clock::now();
    }
  } else if (waited == KeyFeed::Waited::kNothing) {
    SettleEscape();
  }
  return waited;
}

void ScreenKeys::SettleEscape() {
  if (decoder_.EscapePending() && std::chrono::steady_clock::now() - escape_since_ >= kEscapeWait) {
    if (next_ == queued_.size()) Forget();
    decoder_.Settle(queued_);
  }
}

bool ScreenKeys::ApplyQueued() {
  if (next_ == queued_.size()) return false;
  output_.SetWidth(feed_.Width());
  while (next_ < queued_.size()) {
    const EditEffect effect = editor_.Apply(queued_[next_++]);
    for (std::size_t i = 0; i < effect.erased; ++i) EraseBack(output_, terminal_);
    if (!effect.echo.empty()) output_.Put(effect.echo);
    output_.OperationDone();
    if (effect.delivered) {
      line_ = editor_.TakeLine();
      return true;
    }
  }
  return false;
}

bool ScreenKeys::EnterOrEscapeQueued() const {
  return std::any_of(queued_.begin() + static_cast<std::ptrdiff_t>(next_), queued_.end(),
                     [](const Key& key) { return key.kind == Key::Kind::kEnter || key.kind == Key::Kind::kEscape; });
}

void ScreenKeys::QueueTyped() {
  for (const Key& key : typed_) {
    if (next_ == queued_.size()) Forget();
    queued_.push_back(key);
  }
  typed_.clear();
}

void ScreenKeys::Forget() {
  queued_.clear();
  next_ = 0;
}

}  // namespace console::detail
