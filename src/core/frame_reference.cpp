/*
 * Computes a framed photo on the CPU: each pixel is blended between its grey and its colour by the
 * frame picture's red channel, then towards white by the green one. SampleFramePicture and
 * FrameTexel give the result for one pixel in floats. FramePixels does the same for a whole photo,
 * with the sample positions worked out beforehand for each column and row, and four pixels at a
 * time where the byte order allows. These copies of the arithmetic must change together, or their
 * results drift apart.
 */
#include "core/frame_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/hsv4.h"
#include "core/parallel_rows.h"
#include "core/splash_grey_reference.h"

namespace halvane {

namespace {
// % keeps the sign of i, so repeating adds n and reduces again: i = -1, n = 4 gives -1, then 3.
// Without repeat, -1 becomes 0. n must be above 0.
int Wrap(int i, int n, bool repeat) { return repeat ? ((i % n) + n) % n : std::clamp(i, 0, n - 1); }
}  // namespace

Color SampleFramePicture(const Image& picture, float s, float t, bool repeat) {
  const int w = picture.Width(), h = picture.Height();
  if (w <= 0 || h <= 0) return {1.f, 0.f, 0.f, 1.f};
  if (repeat) {
    s -= std::floor(s);
    t -= std::floor(t);
  }
  // Texel centres lie at half steps, hence the 0.5: w = 4 and s = 0.5 give x = 1.5, halfway
  // between texels 1 and 2. At s = 0, x is -0.5 and the left neighbour is -1, which Wrap brings
  // back into the picture.
  const float x = s * float(w) - 0.5f, y = t * float(h) - 0.5f;
  const float fx = std::floor(x), fy = std::floor(y);
  const float a = x - fx, b = y - fy;
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int xa = Wrap(x0, w, repeat), xb = Wrap(x0 + 1, w, repeat);
  const int ya = Wrap(y0, h, repeat), yb = Wrap(y0 + 1, h, repeat);
  const Color c00 = picture.GetPixel(xa, ya), c10 = picture.GetPixel(xb, ya);
  const Color c01 = picture.GetPixel(xa, yb), c11 = picture.GetPixel(xb, yb);
  auto lerp = [](const Color& p, const Color& q, float k) {
    return Color{p.r + (q.r - p.r) * k, p.g + (q.g - p.g) * k, p.b + (q.b - p.b) * k, p.a + (q.a - p.a) * k};
  };
  return lerp(lerp(c00, c10, a), lerp(c01, c11, a), b);
}

Color FrameTexel(const Color& photo, const Color& pictureSample, bool swap) {
  const float m = swap ? 1.f - pictureSample.r : pictureSample.r;
  const float line = pictureSample.g;
  const float grey = Luminance(photo.r, photo.g, photo.b);
  auto channel = [&](float c) {
    // Colour first, then the line over it: c = 0.8, grey = 0.4, m = 0.5 give base 0.6, and line =
    // 0.5 takes that halfway to white, 0.8.
    const float base = grey + (c - grey) * m;
    return base + (1.f - base) * line;
  };
  return {channel(photo.r), channel(photo.g), channel(photo.b), 1.f};
}

namespace {

// One axis of the bilinear sample, for each photo column (or row): the two picture texels its
// sample lies between and the second one's weight, as SampleFramePicture finds them.
struct Taps {
  // Indices are already wrapped or clamped into the picture, so FramePixels can use them directly;
  // at a border hi may not be lo + 1.
  std::vector<int> lo, hi;
  std::vector<float> weight;
};

// The axes are independent, so this runs once for columns and once for rows instead of for each
// pixel. With n = 2, scale 1, offset 0 and size 4, i = 1 gives s = 0.75 and x = 2.5: texels 2 and
// 3, weight 0.5.
Taps AxisTaps(int n, float scale, float offset, int size, bool repeat) {
  Taps t;
  t.lo.resize(std::size_t(n));
  t.hi.resize(std::size_t(n));
  t.weight.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    float s = (float(i) + 0.5f) / float(n) * scale + offset;
    if (repeat) s -= std::floor(s);
    const float x = s * float(size) - 0.5f;
    const float fx = std::floor(x);
    const int x0 = static_cast<int>(fx);
    t.lo[std::size_t(i)] = Wrap(x0, size, repeat);
    t.hi[std::size_t(i)] = Wrap(x0 + 1, size, repeat);
    t.weight[std::size_t(i)] = x - fx;
  }
  return t;
}

}  // namespace

// src and dst must each hold at least width * height pixels, row after row without padding.
void FramePixels(std::span<const Color32> src, std::span<Color32> dst, int width, int height, const FrameInputs& in) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  if (w == 0 || height <= 0) return;
  if (!in.picture) {
    ParallelRows(height, [&](int first, int end) {
      for (std::size_t i = std::size_t(first) * w; i < std::size_t(end) * w; ++i) dst[i] = {src[i].r, src[i].g, src[i].b, 255};
    });
    return;
  }
  const Image& picture = *in.picture;
  const int pw = picture.Width(), ph = picture.Height();
  const std::vector<Color32>& texels = picture.Pixels32();
  // A picture with no CPU pixels samples as zero everywhere, as its GetPixel reads; an empty one red.
  const bool empty = pw <= 0 || ph <= 0;
  // Texel rows are reached below by raw pointers, so the array must have exactly the size the
  // picture states.
  const bool readable = !empty && texels.size() == std::size_t(pw) * std::size_t(ph);
  const Taps columns = readable ? AxisTaps(width, in.scale.x, in.offset.x, pw, in.repeat) : Taps{};
  const Taps rows = readable ? AxisTaps(height, in.scale.y, in.offset.y, ph, in.repeat) : Taps{};
  // With swap off, red 1 keeps the photo in colour and red 0 turns it grey; green is 0 in both, so
  // no line appears.
  const Color fixed = empty ? Color{1.f, 0.f, 0.f, 1.f} : Color{};
  const bool swap = in.swap;
  ParallelRows(height, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const std::size_t row = std::size_t(y) * w;
      const Color32* s = src.data() + row;
      Color32* d = dst.data() + row;
      // FrameTexel, written out so the loop stays one inline body.
      auto texel = [swap, s, d](std::size_t x, float red, float green) {
        const float m = swap ? 1.f - red : red;
        const float r = Color::FromByte(s[x].r), g = Color::FromByte(s[x].g), b = Color::FromByte(s[x].b);
        const float grey = Luminance(r, g, b);
        auto channel = [grey, m, green](float c) {
          const float base = grey + (c - grey) * m;
          return Color::ToByte(base + (1.f - base) * green);
        };
        d[x] = {channel(r), channel(g), channel(b), 255};
      };
      if (!readable) {
        for (std::size_t x = 0; x < w; ++x) texel(x, fixed.r, fixed.g);
        continue;
      }
      const Color32* t0 = texels.data() + std::size_t(rows.lo[std::size_t(y)]) * std::size_t(pw);
      const Color32* t1 = texels.data() + std::size_t(rows.hi[std::size_t(y)]) * std::size_t(pw);
      const float b = rows.weight[std::size_t(y)];
      const int* lo = columns.lo.data();
      const int* hi = columns.hi.data();
      const float* weight = columns.weight.data();
      std::size_t x = 0;
      // Read as a little-endian word, a Color32 has red in the low 8 bits, then green, blue and
      // alpha, which the shifts rely on. On other machines x stays 0 and the scalar loop does the
      // whole row.
      if constexpr (std::endian::native == std::endian::little) {
        // Four pixels at a time in the portable vectors (hsv4.h), lane by lane the scalar steps
        // below; the texels are read one by one, the arithmetic is the vectors'.
        constexpr float kByte = 1.0f / 255.0f;  // Color::FromByte
        auto word = [](const Color32* row, int i) {
          std::int32_t v;
          std::memcpy(&v, row + i, sizeof v);
          return v;
        };
        auto toByte = [](F4 v) {  // Color::ToByte
          const F4 c = v >= 0.f ? (v <= 1.f ? v : F4{} + 1.f) : F4{};
          return __builtin_convertvector((c * 255.f + 0x1p23f) - 0x1p23f, I4);
        };
        // A width of 10 takes x = 0 and 4 here and leaves 8 and 9 to the scalar loop, so no load
        // passes the row's end.
        for (; x + 4 <= w; x += 4) {
          F4 a;
          std::memcpy(&a, weight + x, sizeof a);
          I4 q00, q10, q01, q11;
          for (int k = 0; k < 4; ++k) {
            q00[k] = word(t0, lo[x + std::size_t(k)]), q10[k] = word(t0, hi[x + std::size_t(k)]);
            q01[k] = word(t1, lo[x + std::size_t(k)]), q11[k] = word(t1, hi[x + std::size_t(k)]);
          }
          auto sample = [&](int shift) {
            // The mask drops the channels above and any sign bits the shift pulls down.
            auto channel = [shift](I4 q) { return __builtin_convertvector((q >> shift) & 0xFF, F4) * kByte; };
            const F4 p00 = channel(q00), p10 = channel(q10), p01 = channel(q01), p11 = channel(q11);
            const F4 top = p00 + (p10 - p00) * a, bottom = p01 + (p11 - p01) * a;
            return top + (bottom - top) * b;
          };
          const F4 red = sample(0), green = sample(8);
          const F4 m = swap ? 1.f - red : red;
          I4 px;
          std::memcpy(&px, s + x, sizeof px);
          const F4 r = __builtin_convertvector(px & 0xFF, F4) * kByte;
          const F4 g = __builtin_convertvector((px >> 8) & 0xFF, F4) * kByte;
          const F4 bl = __builtin_convertvector((px >> 16) & 0xFF, F4) * kByte;
          // These weights must stay equal to Luminance's, or the last pixels of a row would come
          // out differently from the rest.
          const F4 grey = 0.299f * r + 0.587f * g + 0.114f * bl;  // Luminance
          auto channel = [&](F4 c) {
            const F4 base = grey + (c - grey) * m;
            return toByte(base + (1.f - base) * green);
          };
          constexpr std::int32_t kOpaque = static_cast<std::int32_t>(0xFF000000u);
          // Each lane of toByte is 0..255, so the shifted channels don't overlap: 255, 128, 0
          // packs to 0xFF0080FF.
          const I4 out = channel(r) | (channel(g) << 8) | (channel(bl) << 16) | kOpaque;
          std::memcpy(static_cast<void*>(d + x), &out, sizeof out);
        }
      }
      for (; x < w; ++x) {
        // SampleFramePicture's lerps, in the same order, on the two channels the frame reads.
        const float a = weight[x];
        auto lerp = [](float p, float q, float k) { return p + (q - p) * k; };
        auto at = [a, &lerp](Color32 p, Color32 q, auto channel) {
          return lerp(Color::FromByte(channel(p)), Color::FromByte(channel(q)), a);
        };
        auto red = [](Color32 c) { return c.r; };
        auto green = [](Color32 c) { return c.g; };
        const Color32 c00 = t0[lo[x]], c10 = t0[hi[x]], c01 = t1[lo[x]], c11 = t1[hi[x]];
        texel(x, lerp(at(c00, c10, red), at(c01, c11, red), b), lerp(at(c00, c10, green), at(c01, c11, green), b));
      }
    }
  });
}

// The result takes the photo's size and name; Apply comes last, once the pixels are written.
Image FrameReference(const Image& photo, const FrameInputs& in) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  FramePixels(photo.Pixels32(), out.WritePixels32(), photo.Width(), photo.Height(), in);
  out.Apply();
  return out;
}

}  // namespace halvane
