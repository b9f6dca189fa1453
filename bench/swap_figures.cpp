// The swap's look in figures, for a photo, the swapped picture made from it, and the colour that
// was tapped: over the paint (the pixels of the tapped hue, lit and shadowed alike: HSV hue within
// 0.05, saturation 0.4 or more, value 0.08 or more),
// - turned: the share whose colour the swap moved (OKLab distance above 0.04);
// - relief: the spread of the swapped lightness over the source's (standard deviations);
// - rank: the rank correlation of the two lightnesses (1: every texel's order kept);
// - frost: the share of the paint and its rim whose swapped lightness jumps off its 3x3
//   neighbourhood's median by more than 0.08 where the source's lies within 0.03 of its own.
// Usage: swap-figures PHOTO SWAPPED R,G,B [X0,Y0,X1,Y1]   (the picture sizes must agree; the box,
// in pixels from the top-left, keeps the paint to one object)
#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "core/hsv.h"
#include "core/match_rule.h"
#include "core/oklab.h"
#include "platform/qimage_convert.h"

using namespace halvane;

namespace {

std::vector<double> Ranks(const std::vector<double>& v) {
  std::vector<std::size_t> order(v.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
  std::vector<double> r(v.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    for (std::size_t k = i; k <= j; ++k) r[order[k]] = 0.5 * double(i + j);
    i = j + 1;
  }
  return r;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / double(a.size());
  const double mb = std::accumulate(b.begin(), b.end(), 0.0) / double(b.size());
  double c = 0, va = 0, vb = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    c += (a[i] - ma) * (b[i] - mb), va += (a[i] - ma) * (a[i] - ma), vb += (b[i] - mb) * (b[i] - mb);
  return va > 0 && vb > 0 ? c / std::sqrt(va * vb) : 0.0;
}

double Deviation(const std::vector<double>& a) {
  const double m = std::accumulate(a.begin(), a.end(), 0.0) / double(a.size());
  double v = 0;
  for (double x : a) v += (x - m) * (x - m);
  return std::sqrt(v / double(a.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int r = 0, g = 0, b = 0;
  int x0 = 0, y0 = 0, x1 = 1 << 30, y1 = 1 << 30;
  if ((argc != 4 && argc != 5) || std::sscanf(argv[3], "%d,%d,%d", &r, &g, &b) != 3 ||
      (argc == 5 && std::sscanf(argv[4], "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4)) {
    std::fprintf(stderr, "usage: swap-figures PHOTO SWAPPED R,G,B [X0,Y0,X1,Y1]\n");
    return 2;
  }
  const ImagePtr photo = ImageFromQImage(QImage(QString::fromLocal8Bit(argv[1])));
  const ImagePtr out = ImageFromQImage(QImage(QString::fromLocal8Bit(argv[2])));
  if (!photo || !out || photo->Width() != out->Width() || photo->Height() != out->Height()) {
    std::fprintf(stderr, "swap-figures: the pictures cannot be read, or their sizes differ\n");
    return 1;
  }
  const int w = photo->Width(), h = photo->Height();
  const Hsv tap = RgbToHsv(Color{r / 255.f, g / 255.f, b / 255.f, 1});
  std::vector<float> lin(std::size_t(w) * std::size_t(h)), lout(lin.size());
  std::vector<char> paint(lin.size(), 0), near(lin.size(), 0);
  std::vector<double> src, dst;
  std::size_t turned = 0;
  for (std::size_t i = 0; i < lin.size(); ++i) {
    const Color a = Color::From32(photo->Pixels32()[i]), o = Color::From32(out->Pixels32()[i]);
    const Oklab la = ColorToOklab(a), lo = ColorToOklab(o);
    lin[i] = la.L, lout[i] = lo.L;
    const Hsv p = RgbToHsv(a);
    const int x = int(i % std::size_t(w)), y = h - 1 - int(i / std::size_t(w));
    if (x < x0 || x >= x1 || y < y0 || y >= y1) continue;
    if (HueDistance(p.h, tap.h) > 0.05f || p.s < 0.4f || p.v < 0.08f) continue;
    paint[i] = 1;
    src.push_back(la.L), dst.push_back(lo.L);
    turned += std::hypot(la.L - lo.L, la.a - lo.a, la.b - lo.b) > 0.04f;
  }
  if (src.empty()) {
    std::fprintf(stderr, "swap-figures: no pixel of the tapped colour\n");
    return 1;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = std::clamp(x + dx, 0, w - 1), yy = std::clamp(y + dy, 0, h - 1);
          if (paint[std::size_t(yy) * std::size_t(w) + std::size_t(xx)])
            near[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
        }
  std::size_t frost = 0, rim = 0;
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
      if (!near[i]) continue;
      ++rim;
      float a[9], o[9];
      int k = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx, ++k) {
          const std::size_t j = std::size_t(y + dy) * std::size_t(w) + std::size_t(x + dx);
          a[k] = lin[j], o[k] = lout[j];
        }
      std::nth_element(a, a + 4, a + 9), std::nth_element(o, o + 4, o + 9);
      frost += std::fabs(lout[i] - o[4]) > 0.08f && std::fabs(lin[i] - a[4]) < 0.03f;
    }
  std::printf("paint %zu px: turned %.1f%%, relief %.2f, rank %.3f, frost %.2f%% of %zu px\n", src.size(),
              100.0 * double(turned) / double(src.size()), Deviation(dst) / Deviation(src),
              Correlation(Ranks(src), Ranks(dst)), 100.0 * double(frost) / double(rim), rim);
  return 0;
}
