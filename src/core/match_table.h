#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/filter.h"
#include "core/hsv.h"
#include "core/hsv4.h"

namespace halvane {

// A list of filters made ready for testing many pixels by the match rule (match_rule.h). Every
// answer is the plain rule's: the tables only say which filters a pixel can possibly match.
//
// A pixel matches a filter only when its hue lies within spread / 5 of the filter's hue (round the
// circle) and its saturation and value each within spread of the filter's. Bins of hue, and of
// saturation by value, hold for each bin the filters whose reach covers it, with a bin to spare on
// each side so rounding never leaves a filter out; a pixel's candidates are the two bins' common
// filters, usually none or one of 25.
class MatchTable {
 public:
  static constexpr int kHueBins = 512;
  static constexpr int kSvBins = 64;  // on each of saturation and value

  struct Filter {
    Hsv hsv;
    float spread2;
  };

  MatchTable() : MatchTable(std::span<const Hsv>{}, std::span<const float>{}) {}
  // The first MAX_COLORS filters, in order; a missing spread counts as none.
  MatchTable(std::span<const Hsv> filters, std::span<const float> spreads);
  // The first MAX_COLORS filters of a list, by their colour and spread.
  explicit MatchTable(std::span<const halvane::Filter> filters);

  bool Empty() const { return filters_.empty(); }
  int Size() const { return static_cast<int>(filters_.size()); }
  const Filter& At(int k) const { return filters_[static_cast<std::size_t>(k)]; }

  // Bit k: filter k may match a pixel of this hue bin, or of this saturation and value bin.
  static int HueBin(float h) { return Bin(h, kHueBins); }
  static int SvBin(float s, float v) { return Bin(s, kSvBins) * kSvBins + Bin(v, kSvBins); }
  std::uint32_t HueCandidates(int hueBin) const { return hue_[static_cast<std::size_t>(hueBin)]; }
  std::uint32_t SvCandidates(int svBin) const { return sv_[static_cast<std::size_t>(svBin)]; }
  std::uint32_t Candidates(const Hsv& p) const { return HueCandidates(HueBin(p.h)) & SvCandidates(SvBin(p.s, p.v)); }
  // The same for four pixels (hsv4.h), a set a lane into `lanes`; returns their union.
  std::uint32_t Candidates(const Hsv4& p, std::uint32_t (&lanes)[4]) const {
    const I4 hueBin = Bin4(p.h, kHueBins), svBin = Bin4(p.s, kSvBins) * kSvBins + Bin4(p.v, kSvBins);
    // The tables are read through local pointers: a store into `lanes` could otherwise alias them.
    const std::uint32_t *hue = hue_.data(), *sv = sv_.data();
    std::uint32_t any = 0;
    for (int l = 0; l < 4; ++l) {
      const std::uint32_t c = hue[hueBin[l]] & sv[svBin[l]];
      lanes[l] = c;
      any |= c;
    }
    return any;
  }

  // The first filter in list order that the pixel matches, -1 when none does: FirstMatch's answer.
  int FirstMatch(const Hsv& p) const;

  // The bin of x, 0 .. n - 1, for x in [0, 1] (and anything else held to the ends).
  static int Bin(float x, int n) {
    const float f = x * static_cast<float>(n);
    return f <= 0.f ? 0 : f >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(f);
  }

 private:
  std::vector<Filter> filters_;
  std::vector<std::uint32_t> hue_;
  std::vector<std::uint32_t> sv_;
};

}  // namespace halvane
