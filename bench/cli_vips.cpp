// The CLI benchmark's libvips peer: the jobs of `halvane-cli splash|swap|frame IN OUT.jpg` with
// the plain rule, one filter, done with libvips's own calls as someone would write them, its
// pipeline streaming IN to OUT in tiles on all cores. OUT is the app's JPEG: quality 100, no
// chroma subsampling.
//   cli-vips splash IN OUT R G B SPREAD
//   cli-vips swap IN OUT R G B SPREAD R G B      (the second colour: the destination)
//   cli-vips frame IN OUT PICTURE                (a frame picture from cli-frame-picture, at scale
//                                                 1 and offset 0: the photo's width wide, from the
//                                                 bottom edge up)
// The match is the plain rule's distance on libvips's HSV (8 bits a channel, hue 0..255 round the
// circle): hue difference wrapped and weighted 5, saturation and value as they are, kept where the
// squared distance is at most SPREAD squared. The grey is the Rec. 601 luma. The swap moves the
// matched colours in CIE LCh (libvips has no OKLab): lightness by the destination's minus the
// filter's, chroma by their ratio, hue by their difference. The frame keeps the colour inside the
// picture's red, the grey outside, and lays its green over in white.
#include <vips/vips8>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using vips::VImage;

namespace {

VImage Rgb(const VImage& in) {
  VImage rgb = in.autorot();
  if (rgb.bands() > 3) rgb = rgb.extract_band(0, VImage::option()->set("n", 3));
  return rgb;
}

VImage Grey3(const VImage& rgb) {
  const VImage luma = rgb.recomb(VImage::new_matrixv(3, 1, 0.299, 0.587, 0.114));
  return luma.bandjoin(luma).bandjoin(luma);
}

// 255 where the plain rule keeps the pixel.
VImage Keep(const VImage& rgb, double r, double g, double b, double spread) {
  const std::vector<double> f = VImage::black(1, 1)
                                    .new_from_image({r, g, b})
                                    .cast(VIPS_FORMAT_UCHAR)
                                    .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                                    .colourspace(VIPS_INTERPRETATION_HSV)
                                    .getpoint(0, 0);
  const VImage hsv = rgb.colourspace(VIPS_INTERPRETATION_HSV).cast(VIPS_FORMAT_FLOAT) * (1.0 / 255.0);
  VImage dh = (hsv[0] - f[0] / 255.0).abs();
  dh = (dh > 0.5).ifthenelse(1.0 - dh, dh) * 5.0;
  const VImage ds = hsv[1] - f[1] / 255.0, dv = hsv[2] - f[2] / 255.0;
  return (dh * dh + ds * ds + dv * dv) <= spread * spread;
}

std::vector<double> Lch(double r, double g, double b) {
  return VImage::black(1, 1)
      .new_from_image({r, g, b})
      .cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
      .colourspace(VIPS_INTERPRETATION_LCH)
      .getpoint(0, 0);
}

VImage Byte(const VImage& x) { return (x + 0.5).cast(VIPS_FORMAT_UCHAR); }

}  // namespace

int main(int argc, char** argv) {
  if (VIPS_INIT(argv[0])) vips_error_exit(nullptr);
  const std::string mode = argc > 1 ? argv[1] : "";
  const int want = mode == "splash" ? 8 : mode == "swap" ? 11 : mode == "frame" ? 5 : -1;
  if (want < 0 || argc != want) {
    std::fprintf(stderr, "usage: cli-vips splash|swap|frame IN OUT ...\n");
    return 2;
  }
  try {
    const VImage rgb = Rgb(VImage::new_from_file(argv[2], VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)));
    VImage out;
    if (mode == "frame") {
      const VImage picture = VImage::new_from_file(argv[4]);
      const double scale = double(rgb.width()) / picture.width();
      VImage frame = picture.resize(scale, VImage::option()->set("kernel", VIPS_KERNEL_LINEAR));
      frame = frame.extract_area(0, std::max(0, frame.height() - rgb.height()), rgb.width(),
                                 std::min(rgb.height(), frame.height()));
      if (frame.height() < rgb.height()) frame = frame.embed(0, rgb.height() - frame.height(), rgb.width(), rgb.height(),
                                                             VImage::option()->set("extend", VIPS_EXTEND_COPY));
      const VImage m = frame[0] * (1.0 / 255.0), line = frame[1] * (1.0 / 255.0);
      const VImage grey = Grey3(rgb);
      const VImage base = grey + (rgb - grey) * m;
      out = Byte(base + (255.0 - base) * line);
    } else {
      const double r = std::atof(argv[4]), g = std::atof(argv[5]), b = std::atof(argv[6]), spread = std::atof(argv[7]);
      const VImage keep = Keep(rgb, r, g, b, spread);
      const VImage grey = Byte(Grey3(rgb));
      if (mode == "splash") {
        out = keep.ifthenelse(rgb, grey);
      } else {
        const std::vector<double> from = Lch(r, g, b), to = Lch(std::atof(argv[8]), std::atof(argv[9]), std::atof(argv[10]));
        const VImage lch = rgb.colourspace(VIPS_INTERPRETATION_LCH);
        const VImage moved = (lch[0] + (to[0] - from[0]))
                                 .bandjoin(lch[1] * (from[1] > 0 ? to[1] / from[1] : 0.0))
                                 .bandjoin(lch[2] + (to[2] - from[2]))
                                 .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_LCH))
                                 .colourspace(VIPS_INTERPRETATION_sRGB)
                                 .cast(VIPS_FORMAT_UCHAR);
        out = keep.ifthenelse(moved, grey);
      }
    }
    out.jpegsave(argv[3], VImage::option()->set("Q", 100)->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF));
  } catch (const vips::VError& e) {
    std::fprintf(stderr, "cli-vips: %s\n", e.what());
    return 1;
  }
  vips_shutdown();
  return 0;
}
