#include "drawing/picture_record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/recursion.hpp"
#include "console/shared_numbers.hpp"

extern "C" {
// The record is complete; `full`: it was too large to keep whole (then
// nothing is lit from it).
void web_picture_ready(int full);
// The page's next question (a shared::PictureQuery, 0 when none is left),
// its numbers into `fields`, in this order:
//   light:   id, the entry event of the activation, the event shown;
//   depths:  id, the event shown;
//   nearest: id, x, y, radius, the event shown, the entry event of the
//            activation lit (0: none);
//   open-at: id, the event, the depth.
int web_picture_query(double* fields);
// The answer to question `id`: a picture of one byte a pixel (none: length
// 0) and what else it says, as a JSON object.
void web_picture_answer(double id, const std::uint8_t* pixels, int length, const char* json);
// Waits up to `ms` for the page's next message.
int web_wait(double ms);
}

namespace drawing::detail {

namespace {

using console::recursion::Value;

class Watching final : public console::recursion::Watcher {
 public:
  explicit Watching(PictureCalls& calls) : calls_(calls) {}
  void Entered() override { calls_.Entered(); }
  void Holds(std::string_view /*name*/, const Value& /*value*/) override { calls_.Held(); }
  void Returned(const Value* /*result*/) override { calls_.Returned(); }

 private:
  PictureCalls& calls_;
};

std::string Number(std::uint64_t n) { return std::to_string(n); }

// A text as a JSON string (a drawing call's label: digits, letters, blanks,
// commas, brackets and signs).
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

void PictureRecord::Start() {
  static Watching watching(calls_);
  console::recursion::Watch(&watching);
}

void PictureRecord::Serve() {
  console::recursion::Watch(nullptr);
  web_picture_ready(calls_.Full() ? 1 : 0);
  while (true) {
    double fields[8] = {};
    for (int kind = web_picture_query(fields); kind != 0; kind = web_picture_query(fields)) Answer(kind, fields);
    (void)web_wait(60000);
  }
}

void PictureRecord::Answer(int kind, const double* fields) {
  const auto whole = [](double field) { return field > 0 ? static_cast<std::uint64_t>(field) : std::uint64_t{0}; };
  const double id = fields[0];
  static std::vector<std::uint8_t> screen(PictureCalls::kPixels);
  switch (static_cast<shared::PictureQuery>(kind)) {
    case shared::PictureQuery::kLight: {
      const std::optional<PictureCalls::Activation> lit = calls_.EnteredAt(whole(fields[1]));
      if (!lit || calls_.Full()) {
        web_picture_answer(id, nullptr, 0, "{}");
        return;
      }
      calls_.Light(*lit, whole(fields[2]), screen);
      const std::string json = "{\"entry\":" + Number(lit->entry) + ",\"depth\":" + std::to_string(lit->depth) +
                               ",\"ret\":" + Number(lit->ret) + ",\"first\":" + Number(lit->first) +
                               ",\"end\":" + Number(lit->end) + ",\"by\":" + Number(calls_.CallsBy(whole(fields[2]))) +
                               "}";
      web_picture_answer(id, screen.data(), static_cast<int>(screen.size()), json.c_str());
      return;
    }
    case shared::PictureQuery::kDepths:
      if (calls_.Full()) {
        web_picture_answer(id, nullptr, 0, "{}");
        return;
      }
      calls_.Depths(whole(fields[1]), screen);
      web_picture_answer(id, screen.data(), static_cast<int>(screen.size()), "{}");
      return;
    case shared::PictureQuery::kNearest: {
      const std::optional<PictureCalls::Activation> lit = calls_.EnteredAt(whole(fields[5]));
      const std::optional<PictureCalls::Hit> hit =
          calls_.Full() ? std::nullopt
                        : calls_.Nearest(static_cast<int>(fields[1]), static_cast<int>(fields[2]),
                                         static_cast<int>(fields[3]), whole(fields[4]), lit ? &*lit : nullptr);
      if (!hit) {
        web_picture_answer(id, nullptr, 0, "{}");
        return;
      }
      const std::string json = "{\"call\":" + Number(hit->call) + ",\"event\":" + Number(hit->event) +
                               ",\"maker\":" + Number(hit->maker) + ",\"depth\":" + std::to_string(hit->depth) +
                               ",\"drawn\":" + (hit->drawn ? "true" : "false") + ",\"label\":" + Quoted(hit->label) +
                               "}";
      web_picture_answer(id, nullptr, 0, json.c_str());
      return;
    }
    case shared::PictureQuery::kOpenAt: {
      const std::uint64_t entry = calls_.OpenAt(whole(fields[1]), static_cast<std::int64_t>(whole(fields[2])));
      web_picture_answer(id, nullptr, 0, ("{\"entry\":" + Number(entry) + "}").c_str());
      return;
    }
    case shared::PictureQuery::kNone:
      return;
  }
}

}  // namespace drawing::detail
