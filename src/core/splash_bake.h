#pragma once

#include <span>

#include "core/color.h"
#include "core/filter.h"
#include "core/match_table.h"

namespace halvane {

// The splash bake: writes the filters into the alpha of a picture. A pixel that some filter matches
// gets alpha 0 (if it had any); one that none matches gets alpha 1 if it had none, and keeps it
// otherwise. Colour is never changed.
//
// Every match does the same, so a pixel is tested only against the filters it can match at all
// (MatchTable's bins of hue, round the circle, and of saturation and value), and 25 filters cost
// little more than one. Every answer is the plain match rule's. The filters' spreads are read when
// the call starts.
class SplashBake {
 public:
  explicit SplashBake(std::span<const Filter> filters);

  // Rows [firstRow, endRow) of a picture `width` pixels wide, in place.
  void Rows(std::span<Color32> pixels, int width, int firstRow, int endRow) const;
  // The whole picture, rows split across up to `threads` threads (0: one a usable CPU); returns when all are done.
  void Run(std::span<Color32> pixels, int width, int height, int threads = 0) const;

  bool Matches(Color32 c) const;

 private:
  MatchTable table_;
  // The values (HSV V) any filter can match, as merged intervals; a run of pixels whose values all
  // lie outside them needs no other test. Empty when there are too many to be worth testing.
  struct Interval {
    float lo, hi;
  };
  std::vector<Interval> values_;
};

}  // namespace halvane
