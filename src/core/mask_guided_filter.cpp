// The guided filter: the soft edge of a cleaned mask made to follow the photo's own edges.

#include "core/mask_cleanup_stages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/mask_cleanup.h"

namespace halvane::mask_stages {

namespace {

constexpr float kEps = 1e-3f;    // the guided filter's regulariser, on luma in 0..1
constexpr int kFixed = 1 << 20;  // a and b of the guided filter in fixed point, so sums are exact
constexpr int kChunk = 16;       // pixels the last pass of the guided filter takes at once
constexpr int kCoarseRows = 20;  // the fewest coarse rows a thread takes: its margins cost a few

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

// The guided filter: q = mean(a) I + mean(b), with a = cov(I, p) / (var(I) + eps) and
// b = mean(p) - a mean(I) over each window, computed on a grid s times coarser (the fast guided
// filter) so that a window still spans about 2r + 1 pixels, three cells once r is 3 or more;
// a and b are lifted back bilinearly and q takes the photo's own luma at every pixel, so the
// edge still follows the photo.
// Each pass copies the fields it reads into locals: a store through a byte or int pointer could
// change a field, so its loops would load it again each time and not vectorise.
struct Guide {
  std::span<std::uint8_t> weight;
  std::span<const Color32> photo;
  int w, h;
  int r, s, rc;  // the radius in pixels, the cell's side, the radius in cells
  int cw, ch;    // the coarse grid
  // The guide's luma is needed only in cells within 2 rc of a place where P changes: elsewhere
  // every window a cell's I enters holds one P, its cov is 0 whatever I is, so a is 0 and b is
  // mean(P). A pixel's lifted A can be non-zero only within a cell of a cell that needs I, so
  // cells within `near` of a change take their luma.
  int reach, near;
  int blocks;  // chunks of kChunk pixels in a row
  std::vector<std::uint8_t> coarseP;
  std::vector<std::uint8_t> none;  // a row of 0, beyond the picture's first and last rows
  std::vector<Lerp> ly;
  std::vector<std::int32_t> x0s, x1s;  // a fine column's lower and upper cells (Lerps)
  std::vector<float> xts;              // and the upper one's share
  // 1 / n and eps (255 n)^2 for the windows' cell counts n, so the cells need no more divisions.
  std::vector<double> perCount, epsScaled;

  Guide(std::span<std::uint8_t> weight, std::span<const Color32> photo, int w, int h);
  void Run(int threads);

  void Means(const std::uint32_t* sums, std::uint8_t* out, int cx0, int cx1, int rows) const;
  void CoarseRows(int c0, int c1);
  void Changes(int e0, int e1, std::uint8_t* edges) const;
  bool NeedsLuma(int cy, int e0, int e1, const std::uint8_t* edges, std::uint8_t* rn, std::uint8_t* need,
                 std::uint8_t* flagged) const;
  void LumaOfBlocks(int ya, int yb, const std::uint8_t* flagged, std::uint8_t* rows, bool keep,
                    std::uint32_t* colI) const;
  void NeededMeans(const std::uint8_t* need, const std::uint32_t* colI, std::uint32_t* sumI, std::uint8_t* outI,
                   int rows) const;
  void GuideRows(int c0, int c1, std::uint8_t* coarseI, std::uint8_t* fine, int f0, int f1) const;
  void Coefficients(int a0, int a1, int g0, const std::uint8_t* coarseI, std::int32_t* a, std::int32_t* b) const;
  void MeanCoefficients(int m0, int m1, int a0, const std::int32_t* a, const std::int32_t* b, float* meanA,
                        float* meanB) const;
  void Breaks(int m0, int m1, const float* meanA, const float* meanB, std::int32_t* breaks) const;
  // The two coarse rows a fine row is lifted from, and the upper one's share.
  struct RowPair {
    const float *A0, *A1, *B0, *B1;
    const std::int32_t *f0, *f1;  // their breaks
    float t;
  };
  void FlatChunks(RowPair l, std::uint8_t* chunkFlat) const;
  void LiftRow(RowPair l, const std::uint8_t* I, std::uint8_t* out, const std::uint8_t* chunkFlat, float* av,
               float* bv) const;
  void Lift(int y0, int y1, int m0, const float* meanA, const float* meanB, const std::int32_t* breaks,
            const std::uint8_t* luma) const;
  void StripRows(int c0, int c1);
};

Guide::Guide(std::span<std::uint8_t> weight, std::span<const Color32> photo, int w, int h)
    : weight(weight),
      photo(photo),
      w(w),
      h(h),
      r(CleanMaskRadius(w, h)),
      s(std::max(1, (2 * r + 1) / 3)),
      rc(std::max(1, static_cast<int>(std::lround(((2.0 * r + 1.0) / s - 1.0) / 2.0)))),
      cw((w + s - 1) / s),
      ch((h + s - 1) / s),
      reach(2 * rc),
      near(reach + 1),
      blocks((w + kChunk - 1) / kChunk),
      coarseP(static_cast<std::size_t>(cw) * ch),
      none(static_cast<std::size_t>(w), 0),
      ly(Lerps(h, ch, s)),
      x0s(static_cast<std::size_t>(w)),
      x1s(static_cast<std::size_t>(w)),
      xts(static_cast<std::size_t>(w)) {
  const std::vector<Lerp> lx = Lerps(w, cw, s);
  for (std::size_t x = 0; x < lx.size(); ++x) x0s[x] = lx[x].i0, x1s[x] = lx[x].i1, xts[x] = lx[x].t;
  const int most = (2 * rc + 1) * (2 * rc + 1);
  perCount.assign(static_cast<std::size_t>(most) + 1, 0.0);
  epsScaled.assign(perCount.size(), 0.0);
  for (int n = 1; n <= most; ++n) {
    perCount[static_cast<std::size_t>(n)] = 1.0 / n;
    epsScaled[static_cast<std::size_t>(n)] = kEps * (255.0 * n) * (255.0 * n);
  }
}

// The cells' means; all but the last column's hold s * rows pixels.
void Guide::Means(const std::uint32_t* sums, std::uint8_t* out, int cx0, int cx1, int rows) const {
  const int w = this->w, s = this->s, cw = this->cw;
  const float full = 1.f / float(s * rows);
  for (int cx = cx0; cx < cx1; ++cx) {
    const float k = cx + 1 < cw ? full : 1.f / float(rows * (w - cx * s));
    out[cx] = static_cast<std::uint8_t>(float(sums[cx]) * k + 0.5f);
  }
}

// Coarse rows [c0, c1) of P. Weak weights that touch no kept pixel go (hysteresis) on the way to
// the coarse grid: a fine row at a time, then added into its cells. The cells' sums go down the
// columns first, a row at a time, then across once a row of cells.
void Guide::CoarseRows(int c0, int c1) {
  const int w = this->w, h = this->h, s = this->s, cw = this->cw;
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
    Means(sumP.data(), outP, 0, cw, yb - ya);
  }
}

// The changes of coarse rows [e0, e1), a byte a cell: marked at the lower or left cell of a pair
// of neighbours that differ.
void Guide::Changes(int e0, int e1, std::uint8_t* edges) const {
  const int cw = this->cw, ch = this->ch;
  for (int ey = e0; ey < e1; ++ey) {
    const std::uint8_t* P = coarseP.data() + static_cast<std::size_t>(ey) * cw;
    const std::uint8_t* up = ey + 1 < ch ? P + cw : P;
    std::uint8_t* e = edges + static_cast<std::size_t>(ey - e0) * cw;
    for (int cx = 0; cx + 1 < cw; ++cx) e[cx] = (P[cx] != P[cx + 1]) | (P[cx] != up[cx]);
    e[cw - 1] = P[cw - 1] != up[cw - 1];
  }
}

// Which cells of coarse row cy need the luma (a change lies within near rows and columns of
// them), into need, and the blocks of kChunk pixels that hold one, into flagged; whether any does.
// rn has near cells of 0 either side, so the dilation along the row needs no bounds.
bool Guide::NeedsLuma(int cy, int e0, int e1, const std::uint8_t* edges, std::uint8_t* rn, std::uint8_t* need,
                      std::uint8_t* flagged) const {
  const int w = this->w, s = this->s, cw = this->cw, near = this->near, blocks = this->blocks;
  std::fill_n(rn, cw, std::uint8_t{0});
  for (int ey = std::max(e0, cy - near); ey < std::min(e1, cy + near + 1); ++ey) {
    const std::uint8_t* e = edges + static_cast<std::size_t>(ey - e0) * cw;
    for (int cx = 0; cx < cw; ++cx) rn[cx] |= e[cx];
  }
  std::copy_n(rn, cw, need);
  for (int d = 1; d <= near; ++d)
    for (int cx = 0; cx < cw; ++cx) need[cx] |= rn[cx - d] | rn[cx + d];
  std::fill_n(flagged, blocks, std::uint8_t{0});
  bool any = false;
  for (int cx = 0; cx < cw; ++cx)
    if (cx + 8 <= cw && Load8(need + cx) == 0) cx += 7;
    else if (need[cx]) {
      const int ca = cx;
      while (cx < cw && need[cx]) ++cx;
      std::fill(flagged + ca * s / kChunk, flagged + (std::min(w, cx * s) - 1) / kChunk + 1, std::uint8_t{1});
      any = true;
    }
  return any;
}

// The luma of fine rows [ya, yb) in the flagged blocks, into rows (w a row) and summed down the
// columns into colI; with `keep` (rows the last pass reads) the other blocks are 0.
void Guide::LumaOfBlocks(int ya, int yb, const std::uint8_t* flagged, std::uint8_t* rows, bool keep,
                         std::uint32_t* colI) const {
  const int w = this->w, blocks = this->blocks;
  for (int k = 0; k < blocks;) {
    const bool on = flagged[k];
    const int ka = k;
    while (k < blocks && flagged[k] == on) ++k;
    const int xa = ka * kChunk, xb = std::min(w, k * kChunk);
    if (!on) {
      if (keep)
        for (int y = ya; y < yb; ++y) std::fill_n(rows + static_cast<std::size_t>(y - ya) * w + xa, xb - xa, std::uint8_t{0});
      continue;
    }
    std::fill(colI + xa, colI + xb, 0u);
    for (int y = ya; y < yb; ++y) {
      std::uint8_t* luma = rows + static_cast<std::size_t>(y - ya) * w;
      LumaRow(photo.data() + static_cast<std::size_t>(y) * w + xa, luma + xa, xb - xa);
      AddColumns(colI + xa, luma + xa, xb - xa);
    }
  }
}

// The means of I in the cells that need it, from the column sums of their rows.
void Guide::NeededMeans(const std::uint8_t* need, const std::uint32_t* colI, std::uint32_t* sumI, std::uint8_t* outI,
                        int rows) const {
  const int w = this->w, s = this->s, cw = this->cw;
  for (int cx = 0; cx < cw;) {
    if (cx + 8 <= cw && Load8(need + cx) == 0) {
      cx += 8;
      continue;
    }
    if (!need[cx]) {
      ++cx;
      continue;
    }
    const int ca = cx;
    while (cx < cw && need[cx]) ++cx;
    if (s == 1) std::copy(colI + ca, colI + cx, outI + ca);
    else {
      CellSums(colI, sumI, ca, cx, w, s);
      Means(sumI, outI, ca, cx, rows);
    }
  }
}

// I of coarse rows [c0, c1) into coarseI (row c0 first), 0 where no cell needs it: any more cells
// may take their I, as their windows hold one P, so the luma goes in whole blocks of kChunk
// pixels, which vectorise. The fine luma of coarse rows [f0, f1) stays in `fine` (w a row, row
// f0 s first) for the last pass, which reads no photo: 0 where it is not needed, which the last
// pass multiplies by an A of exactly 0. So the photo is read only near edges.
void Guide::GuideRows(int c0, int c1, std::uint8_t* coarseI, std::uint8_t* fine, int f0, int f1) const {
  const int w = this->w, h = this->h, s = this->s, cw = this->cw, ch = this->ch, near = this->near;
  const int e0 = std::max(0, c0 - near), e1 = std::min(ch, c1 + near);
  const auto edges = Scratch<std::uint8_t>(static_cast<std::size_t>(e1 - e0) * cw);
  Changes(e0, e1, edges.get());
  const auto rowNear = Scratch<std::uint8_t>(static_cast<std::size_t>(cw + 2 * near));
  std::fill_n(rowNear.get(), near, std::uint8_t{0});
  std::fill_n(rowNear.get() + near + cw, near, std::uint8_t{0});
  const auto need = Scratch<std::uint8_t>(static_cast<std::size_t>(cw));
  const auto flagged = Scratch<std::uint8_t>(static_cast<std::size_t>(blocks));
  const auto colI = Scratch<std::uint32_t>(static_cast<std::size_t>(w));
  const auto sumI = Scratch<std::uint32_t>(static_cast<std::size_t>(cw));
  const auto margin = Scratch<std::uint8_t>(static_cast<std::size_t>(s) * w);  // luma of rows not kept
  for (int cy = c0; cy < c1; ++cy) {
    const bool any = NeedsLuma(cy, e0, e1, edges.get(), rowNear.get() + near, need.get(), flagged.get());
    std::uint8_t* outI = coarseI + static_cast<std::size_t>(cy - c0) * cw;
    std::fill_n(outI, cw, std::uint8_t{0});
    const int ya = cy * s, yb = std::min(h, ya + s);
    const bool keep = cy >= f0 && cy < f1;
    std::uint8_t* rows = keep ? fine + static_cast<std::size_t>(ya - f0 * s) * w : margin.get();
    if (!any) {
      if (keep) std::fill_n(rows, static_cast<std::size_t>(yb - ya) * w, std::uint8_t{0});
      continue;
    }
    LumaOfBlocks(ya, yb, flagged.get(), rows, keep, colI.get());
    NeededMeans(need.get(), colI.get(), sumI.get(), outI, yb - ya);
  }
}

// a and b of coarse rows [a0, a1), in fixed point, so their sums are exact and rows split any way
// give the same answer. With sums S of I, P, IP and II over n cells (I and P in 0..255), cov and
// var times (255 n)^2 are n S_IP - S_I S_P and n S_II - S_I^2, exact integers. coarseI starts at
// row g0.
void Guide::Coefficients(int a0, int a1, int g0, const std::uint8_t* coarseI, std::int32_t* a,
                         std::int32_t* b) const {
  const int cw = this->cw;
  const std::uint8_t* coarseP = this->coarseP.data();
  const double* perCount = this->perCount.data();
  const double* epsScaled = this->epsScaled.data();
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
            cov == 0 ? 0.0 : double(cov) / (double(n * sum[3] - std::int64_t(sum[0]) * sum[0]) + epsScaled[count]);
        const double bv = (double(sum[1]) - av * double(sum[0])) * perCount[count] * (1.0 / 255.0);
        const std::size_t i = static_cast<std::size_t>(y - a0) * cw + x;
        a[i] = Fixed(av);
        b[i] = Fixed(bv);
      });
}

// mean(a) and mean(b) of coarse rows [m0, m1); a and b start at row a0.
void Guide::MeanCoefficients(int m0, int m1, int a0, const std::int32_t* a, const std::int32_t* b, float* meanA,
                             float* meanB) const {
  const int cw = this->cw;
  const double* perCount = this->perCount.data();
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
}

// Where the window held one weight (most of a photo, far from any edge) a is 0 and q is b, the
// same all along: the photo is read only near edges. breaks[c] on a coarse row counts the cells
// before c whose a is not 0 or whose b differs from the next cell's, so cells [c, d] hold a 0 and
// one b when breaks[c] == breaks[d] and d's a is 0; a chunk of a fine row is flat when it is so on
// both rows it is lifted from.
void Guide::Breaks(int m0, int m1, const float* meanA, const float* meanB, std::int32_t* breaks) const {
  const int cw = this->cw;
  const auto broken = Scratch<std::uint8_t>(static_cast<std::size_t>(cw));
  for (int cy = m0; cy < m1; ++cy) {
    const std::size_t row = static_cast<std::size_t>(cy - m0) * cw;
    const float* A = meanA + row;
    const float* B = meanB + row;
    for (int cx = 0; cx + 1 < cw; ++cx) broken[cx] = (A[cx] != 0.f) | (B[cx + 1] != B[cx]);
    std::int32_t* f = breaks + row;
    std::int32_t count = 0;
    for (int cx = 0; cx < cw; ++cx) {
      f[cx] = count;
      if (cx + 1 < cw) count += broken[cx];
    }
  }
}

// Which chunks of the fine rows lifted from l's two coarse rows are flat.
void Guide::FlatChunks(RowPair l, std::uint8_t* chunkFlat) const {
  const int w = this->w, blocks = this->blocks;
  const std::int32_t *x0s = this->x0s.data(), *x1s = this->x1s.data();
  for (int k = 0; k < blocks; ++k) {
    const std::int32_t e0 = x0s[k * kChunk], e1 = x1s[std::min(w, (k + 1) * kChunk) - 1];
    chunkFlat[k] = l.f0[e0] == l.f0[e1] && l.f1[e0] == l.f1[e1] && l.A0[e1] == 0.f && l.A1[e1] == 0.f;
  }
}

// q = A I + B along one fine row, with A and B lifted bilinearly from the coarse grid: the cells
// either side of each pixel and the far one's share. A flat chunk is filled by one store.
void Guide::LiftRow(RowPair l, const std::uint8_t* I, std::uint8_t* out, const std::uint8_t* chunkFlat,
                    float* av, float* bv) const {
  const int w = this->w, cw = this->cw;
  const std::int32_t *x0s = this->x0s.data(), *x1s = this->x1s.data();
  const float* xts = this->xts.data();
  auto flat = [&](int x0) { return chunkFlat[x0 / kChunk] != 0; };
  for (int x0 = 0; x0 < w;) {
    if (flat(x0)) {
      const int n = std::min(kChunk, w - x0), e0 = x0s[x0];
      const float q = std::min(std::max(l.B0[e0] + l.t * (l.B1[e0] - l.B0[e0]), 0.f), 1.f);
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
    float ra = rowAt(l.A0, l.A1, x0s[x0]), rb = rowAt(l.B0, l.B1, x0s[x0]);
    for (int cx = x0s[x0], x = x0; cx <= e1 && x < x1; ++cx) {
      float na = 0.f, nb = 0.f, da = 0.f, db = 0.f;
      if (cx + 1 < cw) {
        na = rowAt(l.A0, l.A1, cx + 1), nb = rowAt(l.B0, l.B1, cx + 1);
        da = na - ra, db = nb - rb;
      }
      for (; x < x1 && x0s[x] == cx; ++x) {
        av[x] = ra + xts[x] * da;
        bv[x] = rb + xts[x] * db;
      }
      ra = na, rb = nb;
    }
    for (; x0 + kChunk <= x1; x0 += kChunk) LiftChunk(I + x0, av + x0, bv + x0, out + x0, kChunk);
    if (x0 < x1) LiftChunk(I + x0, av + x0, bv + x0, out + x0, x1 - x0);
    x0 = x1;
  }
}

// The last pass over fine rows [y0, y1): mean(a), mean(b) and their breaks start at coarse row
// m0, the luma at row y0.
void Guide::Lift(int y0, int y1, int m0, const float* meanA, const float* meanB, const std::int32_t* breaks,
                 const std::uint8_t* luma) const {
  const int w = this->w, cw = this->cw, blocks = this->blocks;
  const std::size_t pixels = static_cast<std::size_t>(w);
  const auto av = Scratch<float>(pixels), bv = Scratch<float>(pixels);
  const auto chunkFlat = Scratch<std::uint8_t>(static_cast<std::size_t>(blocks));
  int flatRow = -1;  // the lower coarse row chunkFlat was found for
  for (int y = y0; y < y1; ++y) {
    const Lerp ry = ly[static_cast<std::size_t>(y)];
    const std::size_t row0 = static_cast<std::size_t>(ry.i0 - m0) * cw, row1 = static_cast<std::size_t>(ry.i1 - m0) * cw;
    const RowPair l{meanA + row0, meanA + row1, meanB + row0, meanB + row1, breaks + row0, breaks + row1, ry.t};
    // The fine rows lifted from the same two coarse rows share which chunks are flat.
    if (ry.i0 != flatRow) {
      flatRow = ry.i0;
      FlatChunks(l, chunkFlat.get());
    }
    LiftRow(l, luma + static_cast<std::size_t>(y - y0) * w, weight.data() + static_cast<std::size_t>(y) * w,
            chunkFlat.get(), av.get(), bv.get());
  }
}

// A strip of coarse rows [c0, c1): a and b over the rows the strip's mean(a) and mean(b) need,
// those over the rows its pixels are lifted from, then its pixels.
void Guide::StripRows(int c0, int c1) {
  const int m0 = std::max(0, c0 - 1), m1 = std::min(ch, c1 + 1);    // rows of mean(a), mean(b)
  const int a0 = std::max(0, m0 - rc), a1 = std::min(ch, m1 + rc);  // rows of a, b
  const auto a = Scratch<std::int32_t>(static_cast<std::size_t>(a1 - a0) * cw);
  const auto b = Scratch<std::int32_t>(static_cast<std::size_t>(a1 - a0) * cw);
  const int g0 = std::max(0, a0 - rc), g1 = std::min(ch, a1 + rc);  // rows of I
  const auto coarseI = Scratch<std::uint8_t>(static_cast<std::size_t>(g1 - g0) * cw);
  const int y0 = c0 * s, y1 = std::min(h, c1 * s);  // the strip's pixels
  const auto luma = Scratch<std::uint8_t>(static_cast<std::size_t>(y1 - y0) * w);
  GuideRows(g0, g1, coarseI.get(), luma.get(), c0, c1);
  Coefficients(a0, a1, g0, coarseI.get(), a.get(), b.get());
  const std::size_t meanCells = static_cast<std::size_t>(m1 - m0) * cw;
  const auto meanA = Scratch<float>(meanCells), meanB = Scratch<float>(meanCells);
  MeanCoefficients(m0, m1, a0, a.get(), b.get(), meanA.get(), meanB.get());
  const auto breaks = Scratch<std::int32_t>(meanCells);
  Breaks(m0, m1, meanA.get(), meanB.get(), breaks.get());
  Lift(y0, y1, m0, meanA.get(), meanB.get(), breaks.get(), luma.get());
}

void Guide::Run(int threads) {
  Strips(ch, threads, [&](int c0, int c1) { CoarseRows(c0, c1); }, kCoarseRows);
  Strips(ch, threads, [&](int c0, int c1) { StripRows(c0, c1); }, kCoarseRows);
}

}  // namespace

void GuidedFilter(std::span<std::uint8_t> weight, std::span<const Color32> photo, int w, int h, int threads) {
  Guide(weight, photo, w, h).Run(threads);
}

}  // namespace halvane::mask_stages
