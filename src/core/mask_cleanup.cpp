#include "core/mask_cleanup.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>
#include <thread>

#include "core/hsv.h"
#include "core/match_rule.h"
#include "core/match_table.h"
#include "core/parallel_rows.h"

namespace halvane {

namespace {

constexpr std::uint8_t kHalf = 128;  // a weight of 1/2 or more is kept colour
constexpr float kEps = 1e-3f;        // the guided filter's regulariser, on luma in 0..1
constexpr int kFixed = 1 << 20;      // a and b of the guided filter in fixed point, so sums are exact

int Threads(int threads) {
  return threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs body over row strips and returns the strips' first rows.
std::vector<int> Strips(int rows, int threads, const std::function<void(int, int)>& body) {
  std::vector<int> starts;
  std::mutex m;
  ParallelRows(
      rows,
      [&](int a, int b) {
        body(a, b);
        std::lock_guard lock(m);
        starts.push_back(a);
      },
      64, Threads(threads));
  return starts;
}

// Union-find over pixel indices; the root of a component is its lowest index.
std::int32_t Find(std::int32_t* parent, std::int32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}
std::int32_t FindRO(const std::int32_t* parent, std::int32_t i) {
  while (parent[i] != i) i = parent[i];
  return i;
}
void Unite(std::int32_t* parent, std::int32_t a, std::int32_t b) {
  a = Find(parent, a), b = Find(parent, b);
  if (a < b) parent[b] = a;
  else if (b < a) parent[a] = b;
}

// Labels the components of pixels on the same side of 1/2, 4-connected.
void Label(std::span<const std::uint8_t> weight, std::int32_t* parent, int w, int h, int threads) {
  auto kept = [&](std::size_t i) { return weight[i] >= kHalf; };
  const std::vector<int> starts = Strips(h, threads, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const std::int32_t i = y * w + x;
        parent[i] = i;
        if (x > 0 && kept(i) == kept(i - 1)) Unite(parent, i, i - 1);
        if (y > y0 && kept(i) == kept(i - w)) Unite(parent, i, i - w);
      }
  });
  for (int y : starts) {
    if (y == 0) continue;
    for (int x = 0; x < w; ++x) {
      const std::int32_t i = y * w + x;
      if (kept(i) == kept(i - w)) Unite(parent, i, i - w);
    }
  }
}

// Box sums over the window of radius r round each pixel, clipped to the picture, of the values
// that `source(x, y, out)` gives (N of them, integers), passed with the window's pixel count to
// `sink(x, y, sums, count)`. Column sums run down each strip, so each pixel costs O(N).
template <int N, typename Source, typename Sink>
void BoxSums(int w, int h, int r, int threads, Source&& source, Sink&& sink) {
  Strips(h, threads, [&](int y0, int y1) {
    std::vector<std::int64_t> cols(static_cast<std::size_t>(w) * N, 0);
    std::int64_t v[N];
    auto addRow = [&](int y, int sign) {
      for (int x = 0; x < w; ++x) {
        source(x, y, v);
        for (int k = 0; k < N; ++k) cols[static_cast<std::size_t>(x) * N + k] += sign * v[k];
      }
    };
    for (int y = std::max(0, y0 - r); y <= std::min(h - 1, y0 + r); ++y) addRow(y, 1);
    for (int y = y0; y < y1; ++y) {
      const int rows = std::min(h - 1, y + r) - std::max(0, y - r) + 1;
      std::int64_t run[N] = {};
      for (int x = 0; x <= std::min(w - 1, r); ++x)
        for (int k = 0; k < N; ++k) run[k] += cols[static_cast<std::size_t>(x) * N + k];
      for (int x = 0; x < w; ++x) {
        const int columns = std::min(w - 1, x + r) - std::max(0, x - r) + 1;
        sink(x, y, run, rows * columns);
        if (x + r + 1 < w)
          for (int k = 0; k < N; ++k) run[k] += cols[static_cast<std::size_t>(x + r + 1) * N + k];
        if (x - r >= 0)
          for (int k = 0; k < N; ++k) run[k] -= cols[static_cast<std::size_t>(x - r) * N + k];
      }
      if (y + r + 1 < h) addRow(y + r + 1, 1);
      if (y - r >= 0) addRow(y - r, -1);
    }
  });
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
  std::vector<float> spreads, reach;
  for (const ColorPackPtr& f : filters) {
    if (!f || hsv.size() == static_cast<std::size_t>(MAX_COLORS)) continue;
    hsv.push_back(f->Hsb());
    spreads.push_back(f->spread);
    // The table only says which filters can reach a pixel: the ramp reaches past the spread.
    reach.push_back(f->spread > 0.f ? f->spread * (1.f + kSoftBand) * 1.001f : f->spread);
  }
  const MatchTable table(hsv, reach);
  ParallelRows(
      height,
      [&](int y0, int y1) {
        for (std::size_t i = static_cast<std::size_t>(y0) * width; i < static_cast<std::size_t>(y1) * width; ++i) {
          const Color32 c = pixels[i];
          const Hsv p = RgbToHsv(Color::FromByte(c.r), Color::FromByte(c.g), Color::FromByte(c.b));
          float best = 0.f;
          bool strong = false;
          for (std::uint32_t k = table.Candidates(p); k; k &= k - 1) {
            const int f = std::countr_zero(k);
            const float d2 = MatchDistance2(p, hsv[static_cast<std::size_t>(f)]);
            const float s = spreads[static_cast<std::size_t>(f)];
            best = std::max(best, MatchWeight(d2, s));
            strong = strong || StrongMatch(d2, s);
          }
          mask.weight[i] = static_cast<std::uint8_t>(std::nearbyint(best * 255.f));
          mask.strong[i] = strong ? 1 : 0;
        }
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

  // The components and, for each root, its size and whether a pixel of it matches strongly.
  std::vector<std::int32_t> parent(n);
  Label(weight, parent.data(), w, h, threads);
  std::vector<std::int32_t> size(n, 0);
  std::vector<std::uint8_t> flag(n, 0);  // bit 0: strong; bit 1: a grey component touching kept colour that stays
  auto kept = [&](std::size_t i) { return weight[i] >= kHalf; };
  // Runs of one root are added at once, so a large component does not make every thread wait on it.
  Strips(h, threads, [&](int y0, int y1) {
    std::int32_t root = -1, count = 0;
    std::uint8_t any = 0;
    auto flush = [&] {
      if (root < 0) return;
      std::atomic_ref<std::int32_t>(size[root]).fetch_add(count, std::memory_order_relaxed);
      if (any) std::atomic_ref<std::uint8_t>(flag[root]).fetch_or(1, std::memory_order_relaxed);
    };
    for (std::int32_t i = y0 * w; i < y1 * w; ++i) {
      const std::int32_t r = FindRO(parent.data(), i);
      if (r != root) {
        flush();
        root = r, count = 0, any = 0;
      }
      ++count;
      any |= strong[static_cast<std::size_t>(i)];
    }
    flush();
  });
  auto stays = [&](std::int32_t root) { return size[root] >= limit || (flag[root] & 1); };
  // A small grey component is a hole to fill only where it borders kept colour that stays (not a
  // hole inside an island that goes).
  Strips(h, threads, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const std::int32_t i = y * w + x;
        if (kept(i)) continue;
        const std::int32_t r = FindRO(parent.data(), i);
        if (size[r] >= limit) continue;
        const std::int32_t around[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1,
                                        y + 1 < h ? i + w : -1};
        for (std::int32_t j : around)
          if (j >= 0 && kept(j) && stays(FindRO(parent.data(), j))) {
            std::atomic_ref<std::uint8_t>(flag[r]).fetch_or(2, std::memory_order_relaxed);
            break;
          }
      }
  });
  // The decisions, into a new plane (neighbours are read below).
  std::vector<std::uint8_t> p(n);
  Strips(h, threads, [&](int y0, int y1) {
    for (std::int32_t i = y0 * w; i < y1 * w; ++i) {
      const std::int32_t r = FindRO(parent.data(), i);
      std::uint8_t v = weight[i];
      if (kept(i)) {
        if (!stays(r)) v = 0;
      } else if (size[r] < limit && (flag[r] & 2)) {
        v = 255;
      }
      p[i] = v;
    }
  });
  parent = {};
  size = {};
  flag = {};
  // Weak weights that touch no kept pixel go (hysteresis); the guide's luma on the way.
  std::vector<std::uint8_t> guide(n);
  Strips(h, threads, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        const Color32 c = photo[i];
        guide[i] = static_cast<std::uint8_t>((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000);
        std::uint8_t v = p[i];
        if (v > 0 && v < kHalf) {
          const bool touches = (x > 0 && p[i - 1] >= kHalf) || (x + 1 < w && p[i + 1] >= kHalf) ||
                               (y > 0 && p[i - w] >= kHalf) || (y + 1 < h && p[i + w] >= kHalf);
          if (!touches) v = 0;
        }
        weight[i] = v;
      }
  });

  // The guided filter: q = mean(a) I + mean(b), with a = cov(I, p) / (var(I) + eps) and
  // b = mean(p) - a mean(I) over each window. Sums are integers (a and b in fixed point), so rows
  // split any way give the same answer.
  const int r = CleanMaskRadius(w, h);
  std::vector<std::int32_t> a(n), b(n);
  BoxSums<4>(
      w, h, r, threads,
      [&](int x, int y, std::int64_t* v) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        const std::int64_t g = guide[i], q = weight[i];
        v[0] = g, v[1] = q, v[2] = g * q, v[3] = g * g;
      },
      [&](int x, int y, const std::int64_t* s, int count) {
        const double k = 1.0 / (255.0 * count), k2 = k / 255.0;
        const double mI = double(s[0]) * k, mP = double(s[1]) * k;
        const double cov = double(s[2]) * k2 - mI * mP, var = double(s[3]) * k2 - mI * mI;
        const double av = cov / (var + kEps), bv = mP - av * mI;
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        a[i] = static_cast<std::int32_t>(std::lround(av * kFixed));
        b[i] = static_cast<std::int32_t>(std::lround(bv * kFixed));
      });
  BoxSums<2>(
      w, h, r, threads,
      [&](int x, int y, std::int64_t* v) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        v[0] = a[i], v[1] = b[i];
      },
      [&](int x, int y, const std::int64_t* s, int count) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        const double q = (double(s[0]) * (guide[i] / 255.0) + double(s[1])) / (double(kFixed) * count);
        weight[i] = static_cast<std::uint8_t>(std::nearbyint(std::clamp(q, 0.0, 1.0) * 255.0));
      });
}

MatchMask CleanMatchMask(std::span<const Color32> pixels, int width, int height, const ColorPackList& filters,
                         int threads) {
  MatchMask mask = SoftMatchMask(pixels, width, height, filters, threads);
  CleanMask(mask.weight, mask.strong, pixels, width, height, threads);
  return mask;
}

void SplashBakeByMask(std::span<Color32> pixels, const MatchMask& mask) {
  const std::size_t n = std::min(pixels.size(), mask.weight.size());
  for (std::size_t i = 0; i < n; ++i) pixels[i].a = static_cast<std::uint8_t>(255 - mask.weight[i]);
}

MaskSpecks CountMaskSpecks(std::span<const std::uint8_t> weight, int width, int height) {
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
    stack.assign(1, static_cast<std::int32_t>(s));
    seen[s] = 1;
    while (!stack.empty()) {
      const std::int32_t i = stack.back();
      stack.pop_back();
      ++count;
      const int x = i % width, y = i / width;
      const std::int32_t around[4] = {x > 0 ? i - 1 : -1, x + 1 < width ? i + 1 : -1, y > 0 ? i - width : -1,
                                      y + 1 < height ? i + width : -1};
      for (std::int32_t j : around)
        if (j >= 0 && !seen[j] && (weight[j] >= kHalf) == k) seen[j] = 1, stack.push_back(j);
    }
    if (count < limit) ++(k ? out.islands : out.holes);
  }
  return out;
}

}  // namespace halvane
