#include "core/mask_cleanup.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/cpu_count.h"
#include "core/hsv.h"
#include "core/hsv4.h"
#include "core/match_rule.h"
#include "core/match_table.h"
#include "core/parallel_rows.h"
#include "core/splash_bake.h"

namespace halvane {

namespace {

constexpr std::uint8_t kHalf = 128;  // a weight of 1/2 or more is kept colour
constexpr float kEps = 1e-3f;        // the guided filter's regulariser, on luma in 0..1
constexpr int kFixed = 1 << 20;      // a and b of the guided filter in fixed point, so sums are exact
constexpr int kChunk = 16;           // pixels the last pass of the guided filter takes at once
constexpr int kCoarseRows = 20;      // the fewest coarse rows a thread takes: its margins cost a few

int Threads(int threads) {
  return threads > 0 ? threads : UsableCpuCount();
}

// Runs body over strips of at least minRows rows. On more than one thread there are twice as many
// strips as threads: a thread that finishes early (a faster core, or one the system gave more time)
// takes another, at the cost of a few more margin rows.
void Strips(int rows, int threads, const std::function<void(int, int)>& body, int minRows = 64) {
  const int strips = Threads(threads) > 1 ? 2 * Threads(threads) : 1;
  ParallelRows(rows, body, minRows, strips);
}

// A run's flags: kept (weight 1/2 or more); on a component's root also: a small island holding a
// strong match (large ones are not looked at: they stay anyway), reaching the strip's first or
// last row at a strip border, a hole to fill, a decision that waits for the join of the strips.
constexpr std::uint8_t kRunKept = 1, kRootStrong = 2, kRootOpen = 4, kRootFill = 8, kRootWait = 16;

std::int32_t Find(std::int32_t* parent, std::int32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}
void Unite(std::int32_t* parent, std::int32_t a, std::int32_t b) {
  a = Find(parent, a), b = Find(parent, b);
  if (a < b) parent[b] = a;
  else if (b < a) parent[a] = b;
}

// Bytes are read eight at a time where a long run of them needs only a look at each: a weight's
// side of 1/2 is its high bit.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
std::uint64_t Load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
// A row as bits, 64 pixels a word (pixel x is bit x % 64 of word x / 64), set where the weight is
// 1/2 or more: its high bit. Eight bytes' high bits are gathered into a byte by one multiply: byte
// i's bit 8i + 7 lands on bit 56 + i, and no two meet.
std::uint64_t HighBitsOf8(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return ((v & kHighBits) * 0x0002040810204081ull) >> 56;
}
void RowBits(const std::uint8_t* row, int w, std::uint64_t* out) {
  for (int base = 0, word = 0; base < w; base += 64, ++word) {
    const int n = std::min(64, w - base);
    std::uint64_t bits = 0;
    int k = 0;
    for (; k + 8 <= n; k += 8) bits |= HighBitsOf8(Load8(row + base + k)) << k;
    for (; k < n; ++k)
      if (row[base + k] >= kHalf) bits |= std::uint64_t{1} << k;
    out[word] = bits;
  }
}
// Whether any of n bytes is not 0.
bool AnySet(const std::uint8_t* p, int n) {
  std::uint64_t any = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) any |= Load8(p + i);
  for (; i < n; ++i) any |= p[i];
  return any != 0;
}
// Calls run(x) for the first column x of each run of equal bits of a row of w pixels, in order.
template <typename Run>
void EachRun(const std::uint64_t* bits, int w, Run&& run) {
  const int words = (w + 63) / 64;
  run(0);
  for (int i = 0; i < words; ++i) {
    const std::uint64_t m = bits[i];
    // A run starts where a bit differs from the one before it; column 0 (called above) is given
    // its own bit as the one before, so it is not called again.
    const std::uint64_t before = i > 0 ? bits[i - 1] >> 63 : (m & 1);
    std::uint64_t starts = m ^ ((m << 1) | before);
    if (i == words - 1 && (w & 63)) starts &= (std::uint64_t{1} << (w & 63)) - 1;
    for (; starts; starts &= starts - 1) run(i * 64 + std::countr_zero(starts));
  }
}

// Unites runs [a, aEnd) of one row with runs [b, bEnd) of the row before it where they are on the
// same side and share a column.
void UniteRows(const std::int32_t* x0, const std::uint8_t* flags, std::int32_t* parent, std::int32_t a,
               std::int32_t aEnd, std::int32_t b, std::int32_t bEnd, int w) {
  while (a < aEnd && b < bEnd) {
    if ((flags[a] & kRunKept) == (flags[b] & kRunKept)) Unite(parent, a, b);
    const std::int32_t ea = a + 1 < aEnd ? x0[a + 1] : w, eb = b + 1 < bEnd ? x0[b + 1] : w;
    if (ea <= eb) ++a;
    if (eb <= ea) ++b;
  }
}

// The components (4-connected) of the mask cut at 1/2, found and decided strip by strip on the
// threads: a component that lies inside a strip (most small ones do) is decided there and then;
// only those that reach a strip's first or last row, and holes next to such, wait for the join of
// the strips, which is small and runs on one thread. A strip holds its rows as runs: a row's runs
// alternate between kept and grey and cover it, so the union-find works on runs, not pixels.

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

struct StripRuns {
  int y0 = 0, y1 = 0;
  std::vector<std::int32_t> rowStart;  // y1 - y0 + 1: the runs of row y are [First(y), Last(y))
  std::vector<std::int32_t> x0;        // first column of each run
  std::vector<std::int32_t> parent;    // the root of each run's component in the strip (its lowest run)
  std::vector<std::int32_t> size;      // pixels in the strip, on roots
  std::vector<std::int32_t> node;      // on the roots of the first and last rows, their number in the strip
  std::vector<std::uint8_t> flags;     // kRunKept; on roots also kRoot*
  struct RunRow {
    std::int32_t run, y;
  };
  std::vector<RunRow> waiting;  // the runs of components the join decides, a component's together
  Stars stars;
  // What the join reads, kept compact since it reads it from another core: the runs of the first
  // and last rows, the numbered roots' sizes and strong flags, and the waiting components.
  struct BorderRun {
    std::int32_t x0, node;
    bool kept;
  };
  std::vector<BorderRun> top, bottom;
  std::vector<std::int32_t> nodeSize;
  std::vector<std::uint8_t> nodeStrong;
  struct Group {
    std::int32_t node;  // -1 for a closed hole
    bool kept;
    std::uint32_t first, end;  // its runs in `waiting`
  };
  std::vector<Group> groups;

  std::int32_t First(int y) const { return rowStart[static_cast<std::size_t>(y - y0)]; }
  std::int32_t Last(int y) const { return rowStart[static_cast<std::size_t>(y - y0) + 1]; }
  std::int32_t End(std::int32_t k, int y, int w) const { return k + 1 < Last(y) ? x0[k + 1] : w; }
  // The run of row y that covers column x.
  std::int32_t At(int y, std::int32_t x) const {
    const auto first = x0.begin() + First(y), last = x0.begin() + Last(y);
    return static_cast<std::int32_t>(std::upper_bound(first, last, x) - x0.begin()) - 1;
  }
};

// Whether a grey run borders kept colour that stays, by `stays(strip, run)` of its neighbours (1
// stays, 0 goes, -1 not known yet): the runs either side in its row are kept ones, and the kept runs
// of the rows above and below that share a column with it; `before` and `after` are the strips either
// side, where those rows may lie (none inside a strip's own decisions).
template <typename Stays>
int TouchesStaying(const StripRuns& strip, const StripRuns* before, const StripRuns* after, std::int32_t k, int y,
                   int w, int h, Stays&& stays) {
  int answer = 0;
  auto take = [&](int v) {
    answer = v > 0 ? 1 : std::min(answer, v);
    return answer > 0;
  };
  if (k > strip.First(y) && take(stays(strip, k - 1))) return 1;
  if (k + 1 < strip.Last(y) && take(stays(strip, k + 1))) return 1;
  const std::int32_t x0 = strip.x0[k], x1 = strip.End(k, y, w);
  for (const int ny : {y - 1, y + 1}) {
    if (ny < 0 || ny >= h) continue;
    const StripRuns* t = ny < strip.y0 ? before : ny >= strip.y1 ? after : &strip;
    if (!t) continue;
    for (std::int32_t j = t->At(ny, x0); j < t->Last(ny) && t->x0[j] < x1; ++j)
      if ((t->flags[j] & kRunKept) && take(stays(*t, j))) return 1;
  }
  return answer;
}

// Rows [y0, y1) as runs, united among themselves; roots hold their sizes, strong flags and
// whether they reach the strip's first or last row (where they may go on in the next strip).
StripRuns FindRuns(std::span<const std::uint8_t> weight, std::span<const std::uint8_t> strong, int w, int h, int y0,
                   int y1, int limit) {
  StripRuns out;
  out.y0 = y0, out.y1 = y1;
  out.rowStart.reserve(static_cast<std::size_t>(y1 - y0) + 1);
  out.rowStart.push_back(0);
  std::int32_t previous = 0;  // the first run of the row before
  std::vector<std::uint64_t> keptBits(static_cast<std::size_t>(w + 63) / 64);
  for (int y = y0; y < y1; ++y) {
    RowBits(weight.data() + static_cast<std::size_t>(y) * w, w, keptBits.data());
    const std::int32_t first = static_cast<std::int32_t>(out.x0.size());
    EachRun(keptBits.data(), w, [&](int x0) {
      const bool kept = (keptBits[static_cast<std::size_t>(x0 >> 6)] >> (x0 & 63)) & 1;
      out.parent.push_back(static_cast<std::int32_t>(out.x0.size()));
      out.x0.push_back(x0);
      out.flags.push_back(kept ? kRunKept : 0);
    });
    const std::int32_t last = static_cast<std::int32_t>(out.x0.size());
    out.rowStart.push_back(last);
    if (y > y0) UniteRows(out.x0.data(), out.flags.data(), out.parent.data(), first, last, previous, first, w);
    previous = first;
  }
  // Parents point to lower indices, so one pass in order leaves every run pointing at its root;
  // the roots sum their runs.
  out.size.assign(out.x0.size(), 0);
  for (int y = y0; y < y1; ++y)
    for (std::int32_t k = out.First(y); k < out.Last(y); ++k) {
      std::int32_t& p = out.parent[static_cast<std::size_t>(k)];
      p = out.parent[static_cast<std::size_t>(p)];
      out.size[static_cast<std::size_t>(p)] += out.End(k, y, w) - out.x0[k];
    }
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* strongRow = strong.data() + static_cast<std::size_t>(y) * w;
    for (std::int32_t k = out.First(y); k < out.Last(y); ++k) {
      std::uint8_t& f = out.flags[static_cast<std::size_t>(out.parent[k])];
      if ((out.flags[k] & kRunKept) && !(f & kRootStrong) && out.size[out.parent[k]] < limit &&
          AnySet(strongRow + out.x0[k], out.End(k, y, w) - out.x0[k]))
        f |= kRootStrong;
    }
  }
  // The roots of the first and last rows, numbered in the strip for the join (at a border of the
  // picture too, so that every strip border finds a node at both sides); those at a strip border
  // are open.
  out.node.assign(out.x0.size(), -1);
  auto number = [&](int y, bool open, std::vector<StripRuns::BorderRun>& into) {
    for (std::int32_t k = out.First(y); k < out.Last(y); ++k) {
      const std::int32_t root = out.parent[k];
      if (open) out.flags[root] |= kRootOpen;
      if (out.node[root] < 0) {
        out.node[root] = static_cast<std::int32_t>(out.nodeSize.size());
        out.nodeSize.push_back(out.size[root]);
        out.nodeStrong.push_back((out.flags[root] & kRootStrong) != 0);
      }
      into.push_back({out.x0[k], out.node[root], (out.flags[k] & kRunKept) != 0});
    }
  };
  number(y0, y0 > 0, out.top);
  number(y1 - 1, y1 < h, out.bottom);
  return out;
}

void Fill(std::span<std::uint8_t> weight, const StripRuns& strip, std::int32_t k, int y, int w, std::uint8_t v) {
  std::uint8_t* row = weight.data() + static_cast<std::size_t>(y) * w;
  std::fill(row + strip.x0[k], row + strip.End(k, y, w), v);
}

// Decides the strip's components that lie inside it: a small island goes unless it matches
// strongly, a small hole takes the colour where it borders kept colour that stays. The rest
// wait for the join.
void DecideInside(std::span<std::uint8_t> weight, StripRuns& strip, int w, int h, int limit) {
  auto stays = [&](const StripRuns& t, std::int32_t j) {
    const std::int32_t root = t.parent[j];
    if (t.size[root] >= limit || (t.flags[root] & kRootStrong)) return 1;
    return (t.flags[root] & kRootOpen) ? -1 : 0;  // an open one may be larger than the strip shows
  };
  auto small = [&](std::int32_t root) { return strip.size[root] < limit; };
  for (int y = strip.y0; y < strip.y1; ++y)
    for (std::int32_t k = strip.First(y); k < strip.Last(y); ++k) {
      const std::int32_t root = strip.parent[k];
      std::uint8_t& f = strip.flags[root];
      if ((strip.flags[k] & kRunKept) || !small(root) || (f & (kRootOpen | kRootFill))) continue;
      const int touches = TouchesStaying(strip, nullptr, nullptr, k, y, w, h, stays);
      if (touches > 0) f = static_cast<std::uint8_t>((f | kRootFill) & ~kRootWait);
      else if (touches < 0) f |= kRootWait;
    }
  for (int y = strip.y0; y < strip.y1; ++y)
    for (std::int32_t k = strip.First(y); k < strip.Last(y); ++k) {
      const std::int32_t root = strip.parent[k];
      const std::uint8_t f = strip.flags[root];
      if (!small(root)) continue;
      if (f & (kRootOpen | kRootWait)) {
        strip.waiting.push_back({k, y});
      } else if (strip.flags[k] & kRunKept) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        if (f & kRootStrong) strip.stars.Add(weight, row + strip.x0[k], row + strip.End(k, y, w));
        else Fill(weight, strip, k, y, w, 0);
      } else if (f & kRootFill) {
        Fill(weight, strip, k, y, w, 255);
      }
    }
  std::sort(strip.waiting.begin(), strip.waiting.end(), [&](const StripRuns::RunRow& a, const StripRuns::RunRow& b) {
    return strip.parent[a.run] != strip.parent[b.run] ? strip.parent[a.run] < strip.parent[b.run] : a.run < b.run;
  });
  for (std::uint32_t a = 0, b = 0; a < strip.waiting.size(); a = b) {
    const std::int32_t root = strip.parent[strip.waiting[a].run];
    while (b < strip.waiting.size() && strip.parent[strip.waiting[b].run] == root) ++b;
    strip.groups.push_back({(strip.flags[root] & kRootOpen) ? strip.node[root] : -1,
                            (strip.flags[root] & kRunKept) != 0, a, b});
  }
}

// The join, on one thread: the open components of neighbouring strips that meet across a strip
// border are one, with their sizes summed; then the waiting components are decided as
// DecideInside does. It reads the strips' compact summaries, and the runs only of the waiting
// components that turn out small, which are few.
void DecideAcross(std::span<std::uint8_t> weight, std::vector<StripRuns>& strips, int w, int h, int limit,
                  Stars& stars) {
  std::vector<std::size_t> base(strips.size() + 1, 0);
  for (std::size_t i = 0; i < strips.size(); ++i) base[i + 1] = base[i] + strips[i].nodeSize.size();
  std::vector<std::int32_t> parent(base.back()), size(base.back());
  std::vector<std::uint8_t> strong(base.back()), fill(base.back(), 0);
  for (std::size_t i = 0; i < strips.size(); ++i) {
    std::copy(strips[i].nodeSize.begin(), strips[i].nodeSize.end(), size.begin() + base[i]);
    std::copy(strips[i].nodeStrong.begin(), strips[i].nodeStrong.end(), strong.begin() + base[i]);
  }
  for (std::size_t n = 0; n < parent.size(); ++n) parent[n] = static_cast<std::int32_t>(n);
  for (std::size_t i = 1; i < strips.size(); ++i) {
    const auto &a = strips[i].top, &b = strips[i - 1].bottom;
    const std::int32_t offA = static_cast<std::int32_t>(base[i]), offB = static_cast<std::int32_t>(base[i - 1]);
    for (std::size_t ka = 0, kb = 0; ka < a.size() && kb < b.size();) {
      if (a[ka].kept == b[kb].kept) Unite(parent.data(), offA + a[ka].node, offB + b[kb].node);
      const std::int32_t ea = ka + 1 < a.size() ? a[ka + 1].x0 : w, eb = kb + 1 < b.size() ? b[kb + 1].x0 : w;
      if (ea <= eb) ++ka;
      if (eb <= ea) ++kb;
    }
  }
  // Roots are the lowest nodes, so one pass in order sums every node into its root.
  for (std::size_t n = 0; n < parent.size(); ++n) {
    const std::int32_t r = parent[n] = parent[static_cast<std::size_t>(parent[n])];
    if (static_cast<std::size_t>(r) == n) continue;
    size[static_cast<std::size_t>(r)] += size[n];
    strong[static_cast<std::size_t>(r)] |= strong[n];
  }
  auto top = [&](std::size_t i, std::int32_t node) {
    return static_cast<std::size_t>(parent[base[i] + static_cast<std::size_t>(node)]);
  };
  // Whether a kept run's component stays, once every size is known; `t` is strip `current` or
  // one either side of it.
  std::size_t current = 0;
  auto stays = [&](const StripRuns& t, std::int32_t j) {
    const std::int32_t root = t.parent[j];
    if (!(t.flags[root] & kRootOpen)) return t.size[root] >= limit || (t.flags[root] & kRootStrong) ? 1 : 0;
    const std::size_t i = &t == &strips[current] ? current : &t < &strips[current] ? current - 1 : current + 1;
    const std::size_t r = top(i, t.node[root]);
    return size[r] >= limit || strong[r] ? 1 : 0;
  };
  auto runsOf = [&](const StripRuns& strip, const StripRuns::Group& g) {
    return std::span<const StripRuns::RunRow>(strip.waiting.data() + g.first, g.end - g.first);
  };
  auto touches = [&](std::span<const StripRuns::RunRow> runs) {
    const StripRuns* before = current > 0 ? &strips[current - 1] : nullptr;
    const StripRuns* after = current + 1 < strips.size() ? &strips[current + 1] : nullptr;
    for (const auto [k, y] : runs)
      if (TouchesStaying(strips[current], before, after, k, y, w, h, stays) > 0) return true;
    return false;
  };
  // Islands, and holes that lie in one strip, are decided at once; a hole over several strips is
  // filled once every part of it has been looked at.
  for (current = 0; current < strips.size(); ++current) {
    const StripRuns& strip = strips[current];
    for (const StripRuns::Group& g : strip.groups) {
      const std::size_t r = g.node >= 0 ? top(current, g.node) : 0;
      if (g.node >= 0 && size[r] >= limit) continue;
      if (g.kept) {  // an island waits only when open, so it has a node
        const bool star = strong[r];
        for (const auto [k, y] : runsOf(strip, g)) {
          const std::size_t row = static_cast<std::size_t>(y) * w;
          if (star) stars.Add(weight, row + strip.x0[k], row + strip.End(k, y, w));
          else Fill(weight, strip, k, y, w, 0);
        }
      } else if (g.node < 0) {
        if (touches(runsOf(strip, g)))
          for (const auto [k, y] : runsOf(strip, g)) Fill(weight, strip, k, y, w, 255);
      } else if (!fill[r] && touches(runsOf(strip, g))) {
        fill[r] = 1;
      }
    }
  }
  for (std::size_t i = 0; i < strips.size(); ++i)
    for (const StripRuns::Group& g : strips[i].groups)
      if (!g.kept && g.node >= 0 && fill[top(i, g.node)])
        for (const auto [k, y] : runsOf(strips[i], g)) Fill(weight, strips[i], k, y, w, 255);
}

// The small components' decisions, in place; returns the small islands kept for a strong match.
Stars DecideSmallComponents(std::span<std::uint8_t> weight, std::span<const std::uint8_t> strong, int w, int h,
                            int limit, int threads) {
  std::vector<StripRuns> strips;
  std::mutex m;
  Strips(h, threads, [&](int y0, int y1) {
    StripRuns strip = FindRuns(weight, strong, w, h, y0, y1, limit);
    DecideInside(weight, strip, w, h, limit);
    std::lock_guard lock(m);
    strips.push_back(std::move(strip));
  });
  std::sort(strips.begin(), strips.end(), [](const StripRuns& a, const StripRuns& b) { return a.y0 < b.y0; });
  Stars stars;
  for (const StripRuns& strip : strips) stars.Append(strip.stars);
  DecideAcross(weight, strips, w, h, limit, stars);
  return stars;
}

// Box sums over the window of radius r round each cell of rows [y0, y1) of a w x h grid, clipped
// to it, of the integers (N of them) that `source(x, y, out)` gives, passed with the window's cell
// count to `sink(x, y, sums, count)`. Column sums run down the rows, so a cell costs O(N); the
// sums are exact, so rows split any way give the same answer.
template <int N, typename T, typename Source, typename Sink>
void BoxRows(int w, int h, int r, int y0, int y1, Source&& source, Sink&& sink) {
  std::vector<T> cols(static_cast<std::size_t>(w) * N, 0);
  T v[N];
  auto addRow = [&](int y) {
    for (int x = 0; x < w; ++x) {
      source(x, y, v);
      T* c = cols.data() + static_cast<std::size_t>(x) * N;
      for (int k = 0; k < N; ++k) c[k] += v[k];
    }
  };
  auto takeRow = [&](int y) {
    for (int x = 0; x < w; ++x) {
      source(x, y, v);
      T* c = cols.data() + static_cast<std::size_t>(x) * N;
      for (int k = 0; k < N; ++k) c[k] -= v[k];
    }
  };
  for (int y = std::max(0, y0 - r); y <= std::min(h - 1, y0 + r); ++y) addRow(y);
  for (int y = y0; y < y1; ++y) {
    const int rows = std::min(h - 1, y + r) - std::max(0, y - r) + 1;
    T run[N] = {};
    for (int x = 0; x <= std::min(w - 1, r); ++x)
      for (int k = 0; k < N; ++k) run[k] += cols[static_cast<std::size_t>(x) * N + k];
    // The window is clipped at the left and right ends only.
    const int left = std::min(w, r), right = std::max(left, w - r - 1);
    int x = 0;
    for (; x < left; ++x) {
      sink(x, y, run, rows * (std::min(w - 1, x + r) + 1));
      if (x + r + 1 < w)
        for (int k = 0; k < N; ++k) run[k] += cols[static_cast<std::size_t>(x + r + 1) * N + k];
    }
    const int inner = rows * (2 * r + 1);
    for (; x < right; ++x) {
      sink(x, y, run, inner);
      const T* in = cols.data() + static_cast<std::size_t>(x + r + 1) * N;
      const T* out = cols.data() + static_cast<std::size_t>(x - r) * N;
      for (int k = 0; k < N; ++k) run[k] += in[k] - out[k];
    }
    for (; x < w; ++x) {
      sink(x, y, run, rows * (std::min(w - 1, x + r) - std::max(0, x - r) + 1));
      if (x + r + 1 < w)
        for (int k = 0; k < N; ++k) run[k] += cols[static_cast<std::size_t>(x + r + 1) * N + k];
      if (x - r >= 0)
        for (int k = 0; k < N; ++k) run[k] -= cols[static_cast<std::size_t>(x - r) * N + k];
    }
    if (y + 1 < y1) {
      if (y + r + 1 < h) addRow(y + r + 1);
      if (y - r >= 0) takeRow(y - r);
    }
  }
}

// The guide: Rec. 601 luma of a row, rounded to a byte.
// In floats, which vectorise: the sum is exact, and (v + 1/2) / 1000 lies at least 1/2000 from
// an integer, far more than the product's error, so this is (v + 500) / 1000 in integers. Blocks
// of a constant length, so that -O2 vectorises them too.
constexpr int kLumaBlock = 16;
inline std::uint8_t Luma(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  const float v = 299.f * float(int(r)) + 587.f * float(int(g)) + 114.f * float(int(b));
  return static_cast<std::uint8_t>(static_cast<int>((v + 500.5f) * 0.001f));
}
void LumaRow(const Color32* __restrict px, std::uint8_t* __restrict out, int w) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little)
    for (; x + kLumaBlock <= w; x += kLumaBlock)
      for (int k = 0; k < kLumaBlock; ++k) {
        std::uint32_t p;
        std::memcpy(&p, px + x + k, 4);
        out[x + k] = Luma(p & 0xffu, (p >> 8) & 0xffu, (p >> 16) & 0xffu);
      }
  for (; x < w; ++x) out[x] = Luma(px[x].r, px[x].g, px[x].b);
}

// Working memory left as it comes: every element is written before it is read.
template <typename T>
std::unique_ptr<T[]> Scratch(std::size_t n) {
  return std::unique_ptr<T[]>(new T[n]);
}

// q = A I + B for n pixels of a row, clamped to 0 .. 1 and rounded to a byte; with n a constant
// the loops vectorise. The clamp is taken on the rounded integer, which gives the same byte.
inline void LiftChunk(const std::uint8_t* __restrict luma, const float* __restrict av, const float* __restrict bv,
                      std::uint8_t* __restrict out, int n) {
  for (int k = 0; k < n; ++k) {
    const float q = av[k] * (float(int(luma[k])) * (1.f / 255.f)) + bv[k];
    out[k] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(q * 255.f + 0.5f), 0, 255));
  }
}

// col[x] += v[x] for n columns, in blocks of a constant length that -O2 vectorises.
constexpr int kColumnBlock = 16;
void AddColumns(std::uint32_t* __restrict col, const std::uint8_t* __restrict v, int n) {
  int x = 0;
  for (; x + kColumnBlock <= n; x += kColumnBlock)
    for (int k = 0; k < kColumnBlock; ++k) col[x + k] += v[x + k];
  for (; x < n; ++x) col[x] += v[x];
}

// A weak weight (above 0, below 1/2) with no kept neighbour in its row or the rows below and
// above goes (hysteresis): the weights of a row stored (kAdd false) or added (true) into out.
// No branches, so the loop vectorises.
template <bool kAdd, typename T>
void HysteresisRow(const std::uint8_t* __restrict row, const std::uint8_t* __restrict below,
                   const std::uint8_t* __restrict above, T* __restrict out, int w) {
  auto one = [&](int x, std::uint8_t beside) {
    const std::uint8_t v = row[x];
    const std::uint8_t weak = static_cast<std::uint8_t>(v - 1) < kHalf - 1;
    const std::uint8_t alone = ((beside | below[x] | above[x]) & kHalf) == 0;
    const std::uint8_t p = v & static_cast<std::uint8_t>((weak & alone) - 1);
    if constexpr (kAdd) out[x] += p;
    else out[x] = p;
  };
  if (w == 1) {
    one(0, 0);
    return;
  }
  one(0, row[1]);
  for (int x = 1; x + 1 < w; ++x) one(x, row[x - 1] | row[x + 1]);
  one(w - 1, row[w - 2]);
}

// The sums of cells [c0, c1) of s columns each from a row of column sums that starts at cell 0 and
// holds n columns (the last cell may be narrower).
// The widths the usual photo sizes give are constants, so their loops unroll.
template <int S>
void CellSumsOf(const std::uint32_t* __restrict cols, std::uint32_t* __restrict sums, int c0, int c1, int n, int s) {
  const int width = S > 0 ? S : s;
  const int whole = std::min(c1, n / width);  // cells of s columns
  int c = c0;
  for (; c < whole; ++c) {
    std::uint32_t sum = 0;
    for (int k = 0; k < width; ++k) sum += cols[c * width + k];
    sums[c] = sum;
  }
  for (; c < c1; ++c) {
    std::uint32_t sum = 0;
    for (int x = c * width, xe = std::min(n, x + width); x < xe; ++x) sum += cols[x];
    sums[c] = sum;
  }
}
void CellSums(const std::uint32_t* cols, std::uint32_t* sums, int c0, int c1, int n, int s) {
  switch (s) {
    case 2: return CellSumsOf<2>(cols, sums, c0, c1, n, s);
    case 3: return CellSumsOf<3>(cols, sums, c0, c1, n, s);
    case 4: return CellSumsOf<4>(cols, sums, c0, c1, n, s);
    case 5: return CellSumsOf<5>(cols, sums, c0, c1, n, s);
    default: return CellSumsOf<0>(cols, sums, c0, c1, n, s);
  }
}

// A coefficient in fixed point, rounded half away from zero.
std::int32_t Fixed(double v) {
  const double f = v * kFixed;
  return static_cast<std::int32_t>(f + std::copysign(0.5, f));
}

// Where a fine row or column lies between the coarse grid's cell centres: the lower cell and the
// upper one's share, for the bilinear lift of the guided filter's coefficients.
struct Lerp {
  std::int32_t i0, i1;
  float t;
};
std::vector<Lerp> Lerps(int fine, int coarse, int s) {
  std::vector<Lerp> out(static_cast<std::size_t>(fine));
  for (int x = 0; x < fine; ++x) {
    const float f = std::clamp((float(x) + 0.5f) / float(s) - 0.5f, 0.f, float(coarse - 1));
    const int i0 = std::min(coarse - 1, static_cast<int>(f));
    out[static_cast<std::size_t>(x)] = {i0, std::min(coarse - 1, i0 + 1), f - float(i0)};
  }
  return out;
}

// A filter's MatchWeight and StrongMatch by the squared distance, with the squared distances below
// which the weight is exactly 1 and from which it is exactly 0, so that most pixels need no square
// root. sqrt is monotonic and correctly rounded: where sqrt(d2) is at most the ramp's start, the
// ramp's t is 0 or -0 and the weight 1; where it is at least its end, t is held at 1 and the weight
// 0. The bounds are found once a filter, a float step at a time from the squares.
struct SoftFilter {
  float spread, full, none, strong2;

  explicit SoftFilter(float s) : spread(s) {
    const float k = kStrongMatch * s;  // as StrongMatch computes it
    strong2 = k * k;
    if (!(s > 0.f)) {  // the plain rule: 1 up to spread^2, 0 past it (NaN: neither, MatchWeight's 0)
      full = s * s;
      none = std::nextafter(full, INFINITY);
      return;
    }
    const float lo = s * (1.f - kSoftBand), hi = s * (1.f + kSoftBand);
    full = lo * lo, none = hi * hi;
    while (full > 0.f && std::sqrt(full) > lo) full = std::nextafter(full, 0.f);
    while (std::sqrt(std::nextafter(full, INFINITY)) <= lo) full = std::nextafter(full, INFINITY);
    while (std::sqrt(none) < hi) none = std::nextafter(none, INFINITY);
    while (none > 0.f && std::sqrt(std::nextafter(none, 0.f)) >= hi) none = std::nextafter(none, 0.f);
  }
  float Weight(float d2) const { return d2 <= full ? 1.f : d2 >= none ? 0.f : MatchWeight(d2, spread); }
};

// std::nearbyint(v) for 0 <= v <= 255 without a call into the maths library: adding 2^23 leaves no
// fraction, rounded as nearbyint rounds (to the nearest, half to even); without -ffast-math the
// compiler keeps the sum and the difference apart. For one value or four.
template <typename V>
V Rounded(V v) {
  constexpr float kShift = 8388608.f;
  return (v + kShift) - kShift;
}

}  // namespace

MatchMask SoftMatchMask(std::span<const Color32> pixels, int width, int height, const ColorPackList& filters,
                        int threads) {
  MatchMask mask;
  mask.width = width, mask.height = height;
  const std::size_t n = static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
  mask.weight.assign(n, 0);
  mask.strong.assign(n, 0);
  if (n == 0 || pixels.size() < n) return mask;
  std::vector<Hsv> hsv;
  std::vector<float> reach;
  std::vector<SoftFilter> soft;
  for (const ColorPackPtr& f : filters) {
    if (!f || hsv.size() == static_cast<std::size_t>(MAX_COLORS)) continue;
    hsv.push_back(f->Hsb());
    // The table only says which filters can reach a pixel: the ramp reaches past the spread.
    reach.push_back(f->spread > 0.f ? f->spread * (1.f + kSoftBand) * 1.001f : f->spread);
    soft.emplace_back(f->spread);
  }
  const MatchTable table(hsv, reach);
  // One pixel: the largest weight of its candidate filters, and whether one matches it strongly.
  auto one = [&](std::size_t i) {
    const Color32 c = pixels[i];
    const Hsv p = RgbToHsv(Color::FromByte(c.r), Color::FromByte(c.g), Color::FromByte(c.b));
    float best = 0.f;
    bool strong = false;
    for (std::uint32_t k = table.Candidates(p); k; k &= k - 1) {
      const std::size_t f = static_cast<std::size_t>(std::countr_zero(k));
      const float d2 = MatchDistance2(p, hsv[f]);
      best = std::max(best, soft[f].Weight(d2));
      strong = strong || d2 <= soft[f].strong2;
    }
    mask.weight[i] = static_cast<std::uint8_t>(Rounded(best * 255.f));
    mask.strong[i] = strong ? 1 : 0;
  };
  ParallelRows(
      height,
      [&](int y0, int y1) {
        std::size_t i = static_cast<std::size_t>(y0) * width;
        const std::size_t end = static_cast<std::size_t>(y1) * width;
        // Four pixels at a time (hsv4.h), each filter tried on the lanes whose candidate it is; only
        // lanes on a ramp take MatchWeight's square root, one at a time.
        if constexpr (std::endian::native == std::endian::little)
          for (; i + 4 <= end; i += 4) {
            I4 packed;
            std::memcpy(&packed, pixels.data() + i, sizeof(I4));
            const Hsv4 p = RgbToHsv4(packed);
            std::uint32_t lane[4];
            const std::uint32_t any = table.Candidates(p, lane);
            F4 best{};
            I4 strong{};
            for (std::uint32_t k = any; k; k &= k - 1) {
              const int f = std::countr_zero(k);
              const std::size_t fi = static_cast<std::size_t>(f);
              const I4 on = {-static_cast<std::int32_t>((lane[0] >> f) & 1), -static_cast<std::int32_t>((lane[1] >> f) & 1),
                             -static_cast<std::int32_t>((lane[2] >> f) & 1), -static_cast<std::int32_t>((lane[3] >> f) & 1)};
              const F4 d2 = MatchDistance2x4(p, F4{} + hsv[fi].h, F4{} + hsv[fi].s, F4{} + hsv[fi].v);
              const SoftFilter& sf = soft[fi];
              F4 w = d2 <= sf.full ? F4{} + 1.f : F4{};
              const I4 ramp = on & (d2 > sf.full) & (d2 < sf.none);
              for (int l = 0; l < 4; ++l)
                if (ramp[l]) w[l] = MatchWeight(d2[l], sf.spread);
              w = on ? w : F4{};
              best = best < w ? w : best;  // std::max(best, w)
              strong |= on & (d2 <= sf.strong2);
            }
            const I4 bytes = __builtin_convertvector(Rounded(best * 255.f), I4);
            for (int l = 0; l < 4; ++l) {
              mask.weight[i + static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(bytes[l]);
              mask.strong[i + static_cast<std::size_t>(l)] = strong[l] ? 1 : 0;
            }
          }
        for (; i < end; ++i) one(i);
      },
      64, Threads(threads));
  return mask;
}

int CleanMaskAreaLimit(int width, int height) {
  return std::max(1, static_cast<int>(std::lround(0.0002 * double(width) * double(height))));
}

int CleanMaskRadius(int width, int height) {
  return std::max(1, static_cast<int>(std::lround(0.002 * double(std::max(width, height)))));
}

void CleanMask(std::span<std::uint8_t> weight, std::span<const std::uint8_t> strong, std::span<const Color32> photo,
               int width, int height, int threads) {
  const int w = width, h = height;
  if (w <= 0 || h <= 0) return;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  if (weight.size() < n || strong.size() < n || photo.size() < n || n > std::size_t(INT32_MAX)) return;
  const int limit = CleanMaskAreaLimit(w, h);

  const Stars stars = DecideSmallComponents(weight, strong, w, h, limit, threads);

  // The guided filter: q = mean(a) I + mean(b), with a = cov(I, p) / (var(I) + eps) and
  // b = mean(p) - a mean(I) over each window, computed on a grid s times coarser (the fast guided
  // filter) so that a window still spans about 2r + 1 pixels, three cells once r is 3 or more;
  // a and b are lifted back bilinearly and q takes the photo's own luma at every pixel, so the
  // edge still follows the photo.
  const int r = CleanMaskRadius(w, h);
  const int s = std::max(1, (2 * r + 1) / 3);
  const int rc = std::max(1, static_cast<int>(std::lround(((2.0 * r + 1.0) / s - 1.0) / 2.0)));
  const int cw = (w + s - 1) / s, ch = (h + s - 1) / s;
  const std::size_t nc = static_cast<std::size_t>(cw) * ch;
  std::vector<std::uint8_t> coarseP(nc);
  // Weak weights that touch no kept pixel go (hysteresis), on the way to the coarse grid: a fine
  // row at a time, then added into its cells.
  const std::vector<std::uint8_t> none(static_cast<std::size_t>(w), 0);
  // The cells' means; all but the last column's hold s * rows pixels.
  auto means = [&](const std::uint32_t* sums, std::uint8_t* out, int cx0, int cx1, int rows) {
    const float full = 1.f / float(s * rows);
    for (int cx = cx0; cx < cx1; ++cx) {
      const float k = cx + 1 < cw ? full : 1.f / float(rows * (w - cx * s));
      out[cx] = static_cast<std::uint8_t>(float(sums[cx]) * k + 0.5f);
    }
  };
  Strips(ch, threads, [&](int c0, int c1) {
    // The cells' sums go down the columns first, a row at a time, then across once a row of cells.
    std::vector<std::uint32_t> sumP(static_cast<std::size_t>(cw)), colP(static_cast<std::size_t>(w));
    for (int cy = c0; cy < c1; ++cy) {
      std::fill(colP.begin(), colP.end(), 0u);
      const int ya = cy * s, yb = std::min(h, ya + s);
      std::uint8_t* outP = coarseP.data() + static_cast<std::size_t>(cy) * cw;
      for (int y = ya; y < yb; ++y) {
        const std::uint8_t* row = weight.data() + static_cast<std::size_t>(y) * w;
        const std::uint8_t* below = y > 0 ? row - w : none.data();
        const std::uint8_t* above = y + 1 < h ? row + w : none.data();
        // With s == 1 the cells are the pixels: p goes straight into them.
        if (s == 1) HysteresisRow<false>(row, below, above, outP, w);
        else HysteresisRow<true>(row, below, above, colP.data(), w);
      }
      if (s == 1) continue;
      CellSums(colP.data(), sumP.data(), 0, cw, w, s);
      means(sumP.data(), outP, 0, cw, yb - ya);
    }
  }, kCoarseRows);
  // The guide's luma is needed only in cells within 2 rc of a place where P changes: elsewhere
  // every window a cell's I enters holds one P, its cov is 0 whatever I is, so a is 0 and b is
  // mean(P). So the photo is read only near edges. A change is marked at the lower or left cell
  // of a pair of neighbours that differ. Each strip of the guided filter takes the I of its own
  // rows (with its margins) into coarseI, row c0 first; the others are 0. Any more cells may
  // take their I, as their windows hold one P: so the luma goes in whole blocks of kChunk
  // pixels, which vectorise.
  // The fine luma of coarse rows [f0, f1) stays in `fine` (w a row, row f0 s first) for the last
  // pass, which reads no photo: a pixel's lifted A can be non-zero only within a cell of a cell
  // that needs I, so cells within reach + 1 of a change take their luma and the rest 0, which
  // the last pass multiplies by an A of exactly 0.
  const int reach = 2 * rc, near = reach + 1;
  const int blocks = (w + kChunk - 1) / kChunk;
  auto guideRows = [&](int c0, int c1, std::uint8_t* coarseI, std::uint8_t* fine, int f0, int f1) {
    // The changes of coarse rows [e0, e1), a byte a cell.
    const int e0 = std::max(0, c0 - near), e1 = std::min(ch, c1 + near);
    const auto edges = Scratch<std::uint8_t>(static_cast<std::size_t>(e1 - e0) * cw);
    for (int ey = e0; ey < e1; ++ey) {
      const std::uint8_t* P = coarseP.data() + static_cast<std::size_t>(ey) * cw;
      const std::uint8_t* up = ey + 1 < ch ? P + cw : P;
      std::uint8_t* e = edges.get() + static_cast<std::size_t>(ey - e0) * cw;
      for (int cx = 0; cx + 1 < cw; ++cx) e[cx] = (P[cx] != P[cx + 1]) | (P[cx] != up[cx]);
      e[cw - 1] = P[cw - 1] != up[cw - 1];
    }
    // near cells of 0 either side, so the dilation along the row needs no bounds.
    const auto rowNear = Scratch<std::uint8_t>(static_cast<std::size_t>(cw + 2 * near));
    std::fill_n(rowNear.get(), near, std::uint8_t{0});
    std::fill_n(rowNear.get() + near + cw, near, std::uint8_t{0});
    const auto need = Scratch<std::uint8_t>(static_cast<std::size_t>(cw));
    const auto flagged = Scratch<std::uint8_t>(static_cast<std::size_t>(blocks));
    const auto colI = Scratch<std::uint32_t>(static_cast<std::size_t>(w));
    const auto sumI = Scratch<std::uint32_t>(static_cast<std::size_t>(cw));
    const auto margin = Scratch<std::uint8_t>(static_cast<std::size_t>(s) * w);  // luma of rows not kept
    for (int cy = c0; cy < c1; ++cy) {
      // A cell needs the luma where a change lies within near rows and columns of it.
      std::uint8_t* rn = rowNear.get() + near;
      std::fill_n(rn, cw, std::uint8_t{0});
      for (int ey = std::max(e0, cy - near); ey < std::min(e1, cy + near + 1); ++ey) {
        const std::uint8_t* e = edges.get() + static_cast<std::size_t>(ey - e0) * cw;
        for (int cx = 0; cx < cw; ++cx) rn[cx] |= e[cx];
      }
      std::copy_n(rn, cw, need.get());
      for (int d = 1; d <= near; ++d)
        for (int cx = 0; cx < cw; ++cx) need[cx] |= rn[cx - d] | rn[cx + d];
      std::uint8_t* outI = coarseI + static_cast<std::size_t>(cy - c0) * cw;
      std::fill_n(outI, cw, std::uint8_t{0});
      // The blocks of kChunk pixels that hold a cell that needs I.
      std::fill_n(flagged.get(), blocks, std::uint8_t{0});
      bool any = false;
      for (int cx = 0; cx < cw; ++cx)
        if (cx + 8 <= cw && Load8(need.get() + cx) == 0) cx += 7;
        else if (need[cx]) {
          const int ca = cx;
          while (cx < cw && need[cx]) ++cx;
          std::fill(flagged.get() + ca * s / kChunk, flagged.get() + (std::min(w, cx * s) - 1) / kChunk + 1,
                    std::uint8_t{1});
          any = true;
        }
      const int ya = cy * s, yb = std::min(h, ya + s);
      std::uint8_t* rows = cy >= f0 && cy < f1 ? fine + static_cast<std::size_t>(ya - f0 * s) * w : margin.get();
      if (!any) {
        if (rows != margin.get()) std::fill_n(rows, static_cast<std::size_t>(yb - ya) * w, std::uint8_t{0});
        continue;
      }
      for (int k = 0; k < blocks;) {
        const bool on = flagged[k];
        const int ka = k;
        while (k < blocks && flagged[k] == on) ++k;
        const int xa = ka * kChunk, xb = std::min(w, k * kChunk);
        if (!on) {
          if (rows != margin.get())
            for (int y = ya; y < yb; ++y)
              std::fill_n(rows + static_cast<std::size_t>(y - ya) * w + xa, xb - xa, std::uint8_t{0});
          continue;
        }
        std::fill(colI.get() + xa, colI.get() + xb, 0u);
        for (int y = ya; y < yb; ++y) {
          std::uint8_t* luma = rows + static_cast<std::size_t>(y - ya) * w;
          LumaRow(photo.data() + static_cast<std::size_t>(y) * w + xa, luma + xa, xb - xa);
          AddColumns(colI.get() + xa, luma + xa, xb - xa);
        }
      }
      for (int cx = 0; cx < cw;) {
        if (cx + 8 <= cw && Load8(need.get() + cx) == 0) {
          cx += 8;
          continue;
        }
        if (!need[cx]) {
          ++cx;
          continue;
        }
        const int ca = cx;
        while (cx < cw && need[cx]) ++cx;
        if (s == 1) std::copy(colI.get() + ca, colI.get() + cx, outI + ca);
        else {
          CellSums(colI.get(), sumI.get(), ca, cx, w, s);
          means(sumI.get(), outI, ca, cx, yb - ya);
        }
      }
    }
  };
  // The rest, strip by strip of coarse rows: a and b over the rows the strip's mean(a) and mean(b)
  // need, those over the rows its pixels are lifted from, then its pixels. a and b are in fixed
  // point, so their sums are exact and rows split any way give the same answer. With sums S of I,
  // P, IP and II over n cells (I and P in 0..255), cov and var times (255 n)^2 are n S_IP - S_I S_P
  // and n S_II - S_I^2, exact integers.
  const std::vector<Lerp> lx = Lerps(w, cw, s), ly = Lerps(h, ch, s);
  std::vector<std::int32_t> x0s(static_cast<std::size_t>(w)), x1s(static_cast<std::size_t>(w));
  std::vector<float> xts(static_cast<std::size_t>(w));
  for (std::size_t x = 0; x < lx.size(); ++x) x0s[x] = lx[x].i0, x1s[x] = lx[x].i1, xts[x] = lx[x].t;
  // 1 / n and eps (255 n)^2 for the windows' cell counts n, so the cells need no more divisions.
  const int most = (2 * rc + 1) * (2 * rc + 1);
  std::vector<double> perCount(static_cast<std::size_t>(most) + 1, 0.0), epsScaled(perCount.size(), 0.0);
  for (int n = 1; n <= most; ++n) {
    perCount[static_cast<std::size_t>(n)] = 1.0 / n;
    epsScaled[static_cast<std::size_t>(n)] = kEps * (255.0 * n) * (255.0 * n);
  }
  Strips(
      ch, threads,
      [&](int c0, int c1) {
        const int m0 = std::max(0, c0 - 1), m1 = std::min(ch, c1 + 1);    // rows of mean(a), mean(b)
        const int a0 = std::max(0, m0 - rc), a1 = std::min(ch, m1 + rc);  // rows of a, b
        const auto a = Scratch<std::int32_t>(static_cast<std::size_t>(a1 - a0) * cw);
        const auto b = Scratch<std::int32_t>(static_cast<std::size_t>(a1 - a0) * cw);
        const int g0 = std::max(0, a0 - rc), g1 = std::min(ch, a1 + rc);  // rows of I
        const auto coarseI = Scratch<std::uint8_t>(static_cast<std::size_t>(g1 - g0) * cw);
        const int y0 = c0 * s, y1 = std::min(h, c1 * s);  // the strip's pixels
        const auto luma = Scratch<std::uint8_t>(static_cast<std::size_t>(y1 - y0) * w);
        guideRows(g0, g1, coarseI.get(), luma.get(), c0, c1);
        BoxRows<4, std::int32_t>(
            cw, ch, rc, a0, a1,
            [&](int x, int y, std::int32_t* v) {
              const std::size_t i = static_cast<std::size_t>(y) * cw + x;
              const std::int32_t g = coarseI[i - static_cast<std::size_t>(g0) * cw], q = coarseP[i];
              v[0] = g, v[1] = q, v[2] = g * q, v[3] = g * g;
            },
            [&](int x, int y, const std::int32_t* sum, int count) {
              // Where the window holds one weight cov is 0, and so is a: no division.
              const std::int64_t n = count;
              const std::int64_t cov = n * sum[2] - std::int64_t(sum[0]) * sum[1];
              const double av =
                  cov == 0 ? 0.0
                           : double(cov) / (double(n * sum[3] - std::int64_t(sum[0]) * sum[0]) + epsScaled[count]);
              const double bv = (double(sum[1]) - av * double(sum[0])) * perCount[count] * (1.0 / 255.0);
              const std::size_t i = static_cast<std::size_t>(y - a0) * cw + x;
              a[i] = Fixed(av);
              b[i] = Fixed(bv);
            });
        const std::size_t meanCells = static_cast<std::size_t>(m1 - m0) * cw;
        const auto meanA = Scratch<float>(meanCells), meanB = Scratch<float>(meanCells);
        BoxRows<2, std::int64_t>(
            cw, ch, rc, m0, m1,
            [&](int x, int y, std::int64_t* v) {
              const std::size_t i = static_cast<std::size_t>(y - a0) * cw + x;
              v[0] = a[i], v[1] = b[i];
            },
            [&](int x, int y, const std::int64_t* sum, int count) {
              const std::size_t i = static_cast<std::size_t>(y - m0) * cw + x;
              const double k = perCount[count] * (1.0 / kFixed);
              meanA[i] = static_cast<float>(double(sum[0]) * k);
              meanB[i] = static_cast<float>(double(sum[1]) * k);
            });
        // q = A I + B, with A and B lifted bilinearly from the coarse grid: the cells either side
        // of each pixel and the far one's share.
        const std::size_t cells = static_cast<std::size_t>(cw), pixels = static_cast<std::size_t>(w);
        const auto av = Scratch<float>(pixels), bv = Scratch<float>(pixels);
        // Where the window held one weight (most of a photo, far from any edge) a is 0 and q is
        // b, the same all along: the photo is read only near edges. breaks[c] on a coarse row
        // counts the cells before c whose a is not 0 or whose b differs from the next cell's, so
        // cells [c, d] hold a 0 and one b when breaks[c] == breaks[d] and d's a is 0; a chunk of a
        // fine row is flat when it is so on both rows it is lifted from.
        const auto breaks = Scratch<std::int32_t>(meanCells);
        const auto broken = Scratch<std::uint8_t>(cells);
        for (int cy = m0; cy < m1; ++cy) {
          const std::size_t row = static_cast<std::size_t>(cy - m0) * cw;
          const float* A = meanA.get() + row;
          const float* B = meanB.get() + row;
          for (int cx = 0; cx + 1 < cw; ++cx) broken[cx] = (A[cx] != 0.f) | (B[cx + 1] != B[cx]);
          std::int32_t* f = breaks.get() + row;
          std::int32_t count = 0;
          for (int cx = 0; cx < cw; ++cx) {
            f[cx] = count;
            if (cx + 1 < cw) count += broken[cx];
          }
        }
        const auto chunkFlat = Scratch<std::uint8_t>(static_cast<std::size_t>(blocks));
        int flatRow = -1;  // the lower coarse row chunkFlat was found for
        for (int y = y0; y < y1; ++y) {
          const Lerp l = ly[static_cast<std::size_t>(y)];
          const float* A0 = meanA.get() + static_cast<std::size_t>(l.i0 - m0) * cw;
          const float* A1 = meanA.get() + static_cast<std::size_t>(l.i1 - m0) * cw;
          const float* B0 = meanB.get() + static_cast<std::size_t>(l.i0 - m0) * cw;
          const float* B1 = meanB.get() + static_cast<std::size_t>(l.i1 - m0) * cw;
          const std::int32_t* f0 = breaks.get() + static_cast<std::size_t>(l.i0 - m0) * cw;
          const std::int32_t* f1 = breaks.get() + static_cast<std::size_t>(l.i1 - m0) * cw;
          const std::uint8_t* I = luma.get() + static_cast<std::size_t>(y - y0) * w;
          std::uint8_t* out = weight.data() + static_cast<std::size_t>(y) * w;
          // The fine rows lifted from the same two coarse rows share which chunks are flat.
          if (l.i0 != flatRow) {
            flatRow = l.i0;
            for (int k = 0; k < blocks; ++k) {
              const std::int32_t e0 = x0s[k * kChunk], e1 = x1s[std::min(w, (k + 1) * kChunk) - 1];
              chunkFlat[k] = f0[e0] == f0[e1] && f1[e0] == f1[e1] && A0[e1] == 0.f && A1[e1] == 0.f;
            }
          }
          auto flat = [&](int x0) { return chunkFlat[x0 / kChunk] != 0; };
          for (int x0 = 0; x0 < w;) {
            if (flat(x0)) {
              const int n = std::min(kChunk, w - x0), e0 = x0s[x0];
              const float q = std::min(std::max(B0[e0] + l.t * (B1[e0] - B0[e0]), 0.f), 1.f);
              const std::uint8_t v = static_cast<std::uint8_t>(q * 255.f + 0.5f);
              if (n == kChunk) std::memset(out + x0, v, kChunk);  // a constant length: one store
              else std::memset(out + x0, v, static_cast<std::size_t>(n));
              x0 += n;
              continue;
            }
            // A run of chunks that are not flat goes at once, over its cells only (most of a row is
            // flat), cell by cell: A and B lifted to this row, the steps to the next cell (none
            // after the last: a pixel past its centre takes it whole), then the cell's pixels (a
            // pixel's cell is its lower one, and the next pixel's is the same or the next).
            int x1 = std::min(w, x0 + kChunk);
            while (x1 < w && !flat(x1)) x1 = std::min(w, x1 + kChunk);
            auto rowAt = [&](const float* R0, const float* R1, int cx) { return R0[cx] + l.t * (R1[cx] - R0[cx]); };
            const int e1 = x1s[x1 - 1];
            float ra = rowAt(A0, A1, x0s[x0]), rb = rowAt(B0, B1, x0s[x0]);
            for (int cx = x0s[x0], x = x0; cx <= e1 && x < x1; ++cx) {
              float na = 0.f, nb = 0.f, da = 0.f, db = 0.f;
              if (cx + 1 < cw) {
                na = rowAt(A0, A1, cx + 1), nb = rowAt(B0, B1, cx + 1);
                da = na - ra, db = nb - rb;
              }
              for (; x < x1 && x0s[x] == cx; ++x) {
                av[x] = ra + xts[x] * da;
                bv[x] = rb + xts[x] * db;
              }
              ra = na, rb = nb;
            }
            for (; x0 + kChunk <= x1; x0 += kChunk) LiftChunk(I + x0, av.get() + x0, bv.get() + x0, out + x0, kChunk);
            if (x0 < x1) LiftChunk(I + x0, av.get() + x0, bv.get() + x0, out + x0, x1 - x0);
            x0 = x1;
          }
        }
      },
      kCoarseRows);
  std::size_t next = 0;
  for (const PixelSpan& span : stars.spans)
    for (std::size_t i = span.first; i < span.end; ++i, ++next) weight[i] = std::max(weight[i], stars.weights[next]);
}

MatchMask CleanMatchMask(std::span<const Color32> pixels, int width, int height, const ColorPackList& filters,
                         int threads) {
  MatchMask mask = SoftMatchMask(pixels, width, height, filters, threads);
  CleanMask(mask.weight, mask.strong, pixels, width, height, threads);
  return mask;
}

std::vector<std::uint8_t> PlainMatchMask(std::span<const Color32> pixels, int width, int height,
                                         const ColorPackList& filters, int threads) {
  const std::size_t n = static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
  std::vector<std::uint8_t> out(n, 0);
  if (n == 0 || pixels.size() < n) return out;
  const SplashBake bake(filters);
  ParallelRows(
      height,
      [&](int y0, int y1) {
        for (std::size_t i = static_cast<std::size_t>(y0) * width; i < static_cast<std::size_t>(y1) * width; ++i)
          out[i] = bake.Matches(pixels[i]) ? 255 : 0;
      },
      64, Threads(threads));
  return out;
}

void SplashBakeByMask(std::span<Color32> pixels, const MatchMask& mask) {
  const std::size_t n = std::min(pixels.size(), mask.weight.size());
  for (std::size_t i = 0; i < n; ++i) pixels[i].a = static_cast<std::uint8_t>(255 - mask.weight[i]);
}

MaskSpecks CountMaskSpecks(std::span<const std::uint8_t> weight, int width, int height,
                           std::span<const std::uint8_t> strong) {
  MaskSpecks out;
  const std::size_t n = static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
  if (n == 0 || weight.size() < n) return out;
  const int limit = CleanMaskAreaLimit(width, height);
  std::vector<std::uint8_t> seen(n, 0);
  std::vector<std::int32_t> stack;
  for (std::size_t s = 0; s < n; ++s) {
    const bool k = weight[s] >= kHalf;
    out.kept += k;
    if (seen[s]) continue;
    int count = 0;
    bool anyStrong = false;
    stack.assign(1, static_cast<std::int32_t>(s));
    seen[s] = 1;
    while (!stack.empty()) {
      const std::int32_t i = stack.back();
      stack.pop_back();
      ++count;
      anyStrong = anyStrong || (strong.size() >= n && strong[static_cast<std::size_t>(i)]);
      const int x = i % width, y = i / width;
      const std::int32_t around[4] = {x > 0 ? i - 1 : -1, x + 1 < width ? i + 1 : -1, y > 0 ? i - width : -1,
                                      y + 1 < height ? i + width : -1};
      for (std::int32_t j : around)
        if (j >= 0 && !seen[j] && (weight[j] >= kHalf) == k) seen[j] = 1, stack.push_back(j);
    }
    if (count < limit) {
      ++(k ? out.islands : out.holes);
      if (!k) out.holeArea += count;
      if (k && anyStrong) ++out.strongIslands;
    }
  }
  return out;
}

}  // namespace halvane
