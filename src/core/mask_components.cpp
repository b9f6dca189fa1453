// Labelling and decisions: the small components of a mask cut at 1/2, and what becomes of them.

#include "core/mask_cleanup_stages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "core/mask_cleanup.h"
#include "core/parallel_rows.h"

namespace halvane {

namespace mask_stages {

namespace {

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

// The numbered roots of every strip as one list (strip i's from base[i]), united across the strip
// borders: each node's root, and on the roots the component's size and strong flag summed over
// the strips; `fill` marks the holes across strips that the join fills.
struct Nodes {
  std::vector<std::size_t> base;
  std::vector<std::int32_t> parent, size;
  std::vector<std::uint8_t> strong, fill;
};

Nodes JoinNodes(const std::vector<StripRuns>& strips, int w) {
  Nodes nodes;
  std::vector<std::size_t>& base = nodes.base;
  base.assign(strips.size() + 1, 0);
  for (std::size_t i = 0; i < strips.size(); ++i) base[i + 1] = base[i] + strips[i].nodeSize.size();
  std::vector<std::int32_t>& parent = nodes.parent;
  std::vector<std::int32_t>& size = nodes.size;
  std::vector<std::uint8_t>& strong = nodes.strong;
  parent.resize(base.back()), size.resize(base.back());
  strong.resize(base.back()), nodes.fill.assign(base.back(), 0);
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
  return nodes;
}

// The join, on one thread: the open components of neighbouring strips that meet across a strip
// border are one, with their sizes summed; then the waiting components are decided as
// DecideInside does. It reads the strips' compact summaries, and the runs only of the waiting
// components that turn out small, which are few.
void DecideAcross(std::span<std::uint8_t> weight, std::vector<StripRuns>& strips, int w, int h, int limit,
                  Stars& stars) {
  Nodes nodes = JoinNodes(strips, w);
  const std::vector<std::int32_t>& parent = nodes.parent;
  const std::vector<std::int32_t>& size = nodes.size;
  const std::vector<std::uint8_t>& strong = nodes.strong;
  std::vector<std::uint8_t>& fill = nodes.fill;
  auto top = [&](std::size_t i, std::int32_t node) {
    return static_cast<std::size_t>(parent[nodes.base[i] + static_cast<std::size_t>(node)]);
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

}  // namespace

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

}  // namespace mask_stages

using mask_stages::kHalf;

void KeepRegionsAt(std::span<std::uint8_t> weight, int width, int height, std::span<const std::size_t> seeds,
                   int threads) {
  using mask_stages::StripRuns;
  const int w = width, h = height;
  if (w <= 0 || h <= 0) return;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  if (weight.size() < n || n > std::size_t(INT32_MAX)) return;
  // The clean-up's labelling: runs strip by strip, joined across the strip borders. A limit of 0
  // finds no small component, so the strong flags (here the weights) are never read.
  std::vector<StripRuns> strips;
  std::mutex m;
  mask_stages::Strips(h, threads, [&](int y0, int y1) {
    StripRuns strip = mask_stages::FindRuns(weight, weight, w, h, y0, y1, 0);
    std::lock_guard lock(m);
    strips.push_back(std::move(strip));
  });
  std::sort(strips.begin(), strips.end(), [](const StripRuns& a, const StripRuns& b) { return a.y0 < b.y0; });
  const mask_stages::Nodes nodes = mask_stages::JoinNodes(strips, w);
  // The touched components: by their node across strips where they reach a strip's first or last
  // row, else by their root in the strip.
  std::vector<std::uint8_t> nodeKept(nodes.parent.size(), 0);
  std::vector<std::vector<std::uint8_t>> rootKept(strips.size());
  for (const std::size_t seed : seeds) {
    if (seed >= n || weight[seed] < kHalf) continue;
    const int y = static_cast<int>(seed / std::size_t(w)), x = static_cast<int>(seed % std::size_t(w));
    const std::size_t i = static_cast<std::size_t>(
        std::upper_bound(strips.begin(), strips.end(), y, [](int v, const StripRuns& s) { return v < s.y0; }) -
        strips.begin() - 1);
    const StripRuns& strip = strips[i];
    const std::int32_t root = strip.parent[static_cast<std::size_t>(strip.At(y, x))];
    if (strip.node[root] >= 0) {
      nodeKept[static_cast<std::size_t>(nodes.parent[nodes.base[i] + static_cast<std::size_t>(strip.node[root])])] = 1;
    } else {
      rootKept[i].resize(strip.x0.size(), 0);
      rootKept[i][static_cast<std::size_t>(root)] = 1;
    }
  }
  auto selected = [&](std::size_t i, std::int32_t k) {
    const StripRuns& strip = strips[i];
    const std::int32_t root = strip.parent[static_cast<std::size_t>(k)];
    return strip.node[root] >= 0
               ? nodeKept[static_cast<std::size_t>(
                     nodes.parent[nodes.base[i] + static_cast<std::size_t>(strip.node[root])])] != 0
               : !rootKept[i].empty() && rootKept[i][static_cast<std::size_t>(root)];
  };
  // The grey pixels beside the touched components, where their soft edge begins.
  std::vector<std::vector<std::int32_t>> edges(strips.size());
  auto edge = [&](std::vector<std::int32_t>& into, std::size_t j) {
    if (weight[j] > 0 && weight[j] < kHalf) into.push_back(static_cast<std::int32_t>(j));
  };
  auto eachStrip = [&](auto&& body) {
    ParallelRows(
        static_cast<int>(strips.size()),
        [&](int first, int end) {
          for (std::size_t i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(end); ++i) body(i);
        },
        1, mask_stages::Threads(threads));
  };
  eachStrip([&](std::size_t i) {
    const StripRuns& strip = strips[i];
    for (int y = strip.y0; y < strip.y1; ++y)
      for (std::int32_t k = strip.First(y); k < strip.Last(y); ++k) {
        if (!(strip.flags[static_cast<std::size_t>(k)] & mask_stages::kRunKept) || !selected(i, k)) continue;
        const std::size_t row = static_cast<std::size_t>(y) * w;
        const std::int32_t x0 = strip.x0[k], x1 = strip.End(k, y, w);
        if (x0 > 0) edge(edges[i], row + x0 - 1);
        if (x1 < w) edge(edges[i], row + x1);
        for (const int ny : {y - 1, y + 1}) {
          if (ny < 0 || ny >= h) continue;
          const std::size_t other = static_cast<std::size_t>(ny) * w;
          std::int32_t x = x0;
          // Inside a component the rows either side are kept too: eight at a time by their high bits.
          for (; x + 8 <= x1; x += 8)
            if ((mask_stages::Load8(weight.data() + other + x) & mask_stages::kHighBits) != mask_stages::kHighBits)
              for (int b = 0; b < 8; ++b) edge(edges[i], other + x + b);
          for (; x < x1; ++x) edge(edges[i], other + x);
        }
      }
  });
  // The soft edge: grey pixels reached from a touched component by a path that never climbs, so a
  // soft bridge to another component keeps its fall from this one but not the other's rise. A grey
  // pixel reached is marked by its high bit (its weight is below 1/2, so the bit is free).
  constexpr std::uint8_t kReached = 0x80;
  std::vector<std::int32_t> stack;
  for (const auto& list : edges)
    for (const std::int32_t j : list)
      if (weight[static_cast<std::size_t>(j)] < kHalf) weight[static_cast<std::size_t>(j)] |= kReached, stack.push_back(j);
  while (!stack.empty()) {
    const std::int32_t i = stack.back();
    stack.pop_back();
    const std::uint8_t v = weight[static_cast<std::size_t>(i)] & ~kReached;
    const int x = i % w, y = i / w;
    const std::int32_t around[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1,
                                    y + 1 < h ? i + w : -1};
    for (const std::int32_t j : around) {
      if (j < 0) continue;
      std::uint8_t& u = weight[static_cast<std::size_t>(j)];
      if (u > 0 && u <= v) u |= kReached, stack.push_back(j);  // u <= v < 1/2: grey, not reached yet
    }
  }
  // The cut, run by run: touched components stay, others go; a grey pixel stays if reached.
  eachStrip([&](std::size_t i) {
    const StripRuns& strip = strips[i];
    for (int y = strip.y0; y < strip.y1; ++y)
      for (std::int32_t k = strip.First(y); k < strip.Last(y); ++k) {
        std::uint8_t* p = weight.data() + static_cast<std::size_t>(y) * w;
        const std::int32_t x0 = strip.x0[k], x1 = strip.End(k, y, w);
        if (strip.flags[static_cast<std::size_t>(k)] & mask_stages::kRunKept) {
          if (!selected(i, k)) std::fill(p + x0, p + x1, std::uint8_t{0});
        } else {
          for (std::int32_t x = x0; x < x1; ++x) p[x] = (p[x] & kReached) ? p[x] & ~kReached : 0;
        }
      }
  });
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
