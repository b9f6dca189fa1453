/*
 * Renders a framed photo on the CPU. FrameReference splits the photo's rows across threads, which
 * works because a pixel's result depends on no other output pixel. Each pixel centre is mapped
 * into the picture, sampled there and blended with the photo's texel.
 */
#include "core/frame_reference.h"

#include <algorithm>
#include <cmath>

#include "core/parallel_rows.h"
#include "core/splash_grey_reference.h"

namespace halvane {

namespace {
// C++'s remainder keeps the sign, hence the second step: for n = 4, i = -1 gives -1, then 3.
int Wrap(int i, int n, bool repeat) { return repeat ? ((i % n) + n) % n : std::clamp(i, 0, n - 1); }
}  // namespace

Color SampleFramePicture(const Image& picture, float s, float t, bool repeat) {
  const int w = picture.Width(), h = picture.Height();
  // An empty picture reads as all colour area with no line; swap then turns that to grey.
  if (w <= 0 || h <= 0) return {1.f, 0.f, 0.f, 1.f};
  if (repeat) {
    s -= std::floor(s);
    t -= std::floor(t);
  }
  // Texel i has its centre at (i + 0.5) / w, so the half is taken off: with w = 4, s = 0.375 gives
  // x = 1 and weight a = 0, texel 1 alone. Near an edge x0 can be -1 or x0 + 1 can be w, even
  // after the repeat step above, so both still go through Wrap.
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
    // m = 0 gives the grey and m = 1 the photo's channel; the line then moves that towards 1, so
    // it covers both areas alike.
    const float base = grey + (c - grey) * m;
    return base + (1.f - base) * line;
  };
  return {channel(photo.r), channel(photo.g), channel(photo.b), 1.f};
}

Image FrameReference(const Image& photo, const FrameInputs& in) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  auto dst = out.WritePixels32();
  const auto& src = photo.Pixels32();
  const int w = photo.Width(), h = photo.Height();
  ParallelRows(h, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const float v = (float(y) + 0.5f) / float(h);
      for (int x = 0; x < w; ++x) {
        const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
        const Color texel = Color::From32(src[i]);
        // With no picture, swap has no effect and the photo's alpha is still replaced by 1.
        if (!in.picture) {
          dst[i] = Color{texel.r, texel.g, texel.b, 1.f}.To32();
          continue;
        }
        const float u = (float(x) + 0.5f) / float(w);
        const Color f = SampleFramePicture(*in.picture, u * in.scale.x + in.offset.x, v * in.scale.y + in.offset.y, in.repeat);
        dst[i] = FrameTexel(texel, f, in.swap).To32();
      }
    }
  });
  out.Apply();
  return out;
}

}  // namespace halvane
