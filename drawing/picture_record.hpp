// A run of a figure made for the record of which call drew which pixels
// (drawing/picture_calls.hpp), which the page (web/page/picture.js) starts
// beside the run it shows, fed the same replies: its activation events and
// drawing calls go into the record and nothing is shown. Once its drawing is
// complete (or a run-time error has stopped it) the run stays where it is
// and answers the page's questions about the picture, for as long as the
// page keeps it.
#pragma once

#include "drawing/picture_calls.hpp"

namespace drawing::detail {

class PictureRecord {
 public:
  // Starts watching the run's activations, before its recursion begins.
  void Start();
  PictureCalls& Calls() { return calls_; }
  // Tells the page the record is complete and answers its questions; never
  // returns.
  [[noreturn]] void Serve();

 private:
  void Answer(int kind, const double* fields);

  PictureCalls calls_;
};

}  // namespace drawing::detail
