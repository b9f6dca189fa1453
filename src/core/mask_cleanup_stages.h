#pragma once

// The stages of the mask clean-up (mask_cleanup.h) and what they share; for their own files only.
// mask_soft_match.cpp makes the soft mask, mask_components.cpp finds and decides its small
// components, mask_guided_filter.cpp makes the edge follow the photo, and mask_cleanup.cpp runs them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "core/color.h"

namespace halvane::mask_stages {

constexpr std::uint8_t kHalf = 128;  // a weight of 1/2 or more is kept colour

// The threads to use: `threads`, or every core for 0.
int Threads(int threads);

// Runs body over strips of at least minRows rows. On more than one thread there are twice as many
// strips as threads: a thread that finishes early (a faster core, or one the system gave more time)
// takes another, at the cost of a few more margin rows.
void Strips(int rows, int threads, const std::function<void(int, int)>& body, int minRows = 64);

// Bytes are read eight at a time where a long run of them needs only a look at each: a weight's
// side of 1/2 is its high bit.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
inline std::uint64_t Load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

struct PixelSpan {
  std::size_t first, end;
};

// The small islands kept for a strong match, and their weights: the guided filter cannot keep a
// star that is no brighter than the sky round it, so they are kept at least as they were.
struct Stars {
  std::vector<PixelSpan> spans;
  std::vector<std::uint8_t> weights;

  void Add(std::span<const std::uint8_t> weight, std::size_t first, std::size_t end) {
    spans.push_back({first, end});
    weights.insert(weights.end(), weight.begin() + static_cast<std::ptrdiff_t>(first),
                   weight.begin() + static_cast<std::ptrdiff_t>(end));
  }
  void Append(const Stars& other) {
    spans.insert(spans.end(), other.spans.begin(), other.spans.end());
    weights.insert(weights.end(), other.weights.begin(), other.weights.end());
  }
};

// Labelling and decisions (mask_components.cpp): the small components' decisions, in place (holes
// next to kept colour filled, islands without a strong match dropped); returns the small islands
// kept for a strong match.
Stars DecideSmallComponents(std::span<std::uint8_t> weight, std::span<const std::uint8_t> strong, int w, int h,
                            int limit, int threads);

// The guided filter (mask_guided_filter.cpp), in place: weak weights that touch no kept pixel go,
// then the soft edge follows the photo's luma.
void GuidedFilter(std::span<std::uint8_t> weight, std::span<const Color32> photo, int w, int h, int threads);

}  // namespace halvane::mask_stages
