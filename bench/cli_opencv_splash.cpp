// The CLI benchmark's OpenCV baseline: `halvane-cli splash IN OUT --filter R,G,B:SPREAD` done with
// OpenCV's own calls, as someone would write it with that library.
//
// Two ways, the last argument choosing:
//   exact  the match rule as closely as OpenCV allows: HSV from cvtColor on float pixels (the same
//          formulas as core's; hue in degrees, scaled to 0..1 here), the hue difference wrapped
//          around the circle and weighted 5, a pixel kept when the squared distance is at most
//          SPREAD squared;
//   box    the quick way OpenCV code usually does it: 8-bit HSV and inRange over the box around
//          that ellipsoid (hue within SPREAD / 5, saturation and value within SPREAD), twice where
//          the hue range wraps past red; it keeps somewhat more than the rule.
// The grey is cvtColor's BGR2GRAY, the same Rec. 601 luma in fixed point. PNG written with
// imwrite's defaults (level 1, SUB filter, RLE: OpenCV's speed-tuned choice); an OUT ending in .jpg
// as the app saves it, through TurboJPEG (quality 100, no chroma subsampling, which imwrite cannot
// be asked for).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#ifdef HALVANE_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

namespace {
bool Write(const char* path, const cv::Mat& bgr) {
#ifdef HALVANE_HAVE_TURBOJPEG
  const std::string name = path;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) {
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    bool ok = encoder && tjCompress2(encoder, bgr.data, bgr.cols, int(bgr.step), bgr.rows, TJPF_BGR, &jpeg, &size,
                                     TJSAMP_444, 100, 0) == 0;
    if (std::FILE* out = ok ? std::fopen(path, "wb") : nullptr) {
      ok = std::fwrite(jpeg, 1, size, out) == size;
      ok = std::fclose(out) == 0 && ok;
    } else {
      ok = false;
    }
    tjFree(jpeg);
    if (encoder) tjDestroy(encoder);
    return ok;
  }
#endif
  return cv::imwrite(path, bgr);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: cli-opencv-splash IN OUT R G B SPREAD exact|box\n");
    return 2;
  }
  const bool box = std::strcmp(argv[7], "box") == 0;
  const cv::Mat bgr = cv::imread(argv[1], cv::IMREAD_COLOR);
  if (bgr.empty()) return 1;
  const float spread = std::strtof(argv[6], nullptr);

  cv::Mat filterBgr(1, 1, CV_32FC3, cv::Scalar(std::atof(argv[5]) / 255., std::atof(argv[4]) / 255.,
                                               std::atof(argv[3]) / 255.));
  cv::Mat filterHsv;
  cv::cvtColor(filterBgr, filterHsv, cv::COLOR_BGR2HSV);
  const cv::Vec3f f = filterHsv.at<cv::Vec3f>(0, 0);

  cv::Mat keep;
  if (box) {
    // 8-bit HSV: hue 0..179 (2 degrees a step), saturation and value 0..255.
    cv::Mat hsv;
    cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
    const double h = f[0] / 2., s = f[1] * 255., v = f[2] * 255.;
    const double dh = spread / 5. * 180., dsv = spread * 255.;
    const cv::Scalar low(std::max(0., h - dh), std::max(0., s - dsv), std::max(0., v - dsv));
    const cv::Scalar high(std::min(179., h + dh), std::min(255., s + dsv), std::min(255., v + dsv));
    cv::inRange(hsv, low, high, keep);
    if (h - dh < 0. || h + dh > 179.) {
      const double wrappedLow = h - dh < 0. ? h - dh + 180. : 0., wrappedHigh = h + dh > 179. ? h + dh - 180. : 0.;
      cv::Mat more;
      cv::inRange(hsv, cv::Scalar(h - dh < 0. ? wrappedLow : 0., low[1], low[2]),
                  cv::Scalar(h - dh < 0. ? 179. : wrappedHigh, high[1], high[2]), more);
      keep |= more;
    }
  } else {
    cv::Mat pixels, hsv;
    bgr.convertTo(pixels, CV_32F, 1. / 255.);
    cv::cvtColor(pixels, hsv, cv::COLOR_BGR2HSV);
    cv::Mat channels[3];
    cv::split(hsv, channels);
    cv::Mat dh, wrapped, ds, dv;
    cv::absdiff(channels[0], cv::Scalar(f[0]), dh);
    cv::subtract(cv::Scalar(360.), dh, wrapped);
    cv::min(dh, wrapped, dh);
    dh *= 5. / 360.;
    cv::subtract(channels[1], cv::Scalar(f[1]), ds);
    cv::subtract(channels[2], cv::Scalar(f[2]), dv);
    const cv::Mat d2 = dh.mul(dh) + ds.mul(ds) + dv.mul(dv);
    cv::compare(d2, cv::Scalar(spread * spread), keep, cv::CMP_LE);
  }

  cv::Mat grey, out;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  cv::cvtColor(grey, out, cv::COLOR_GRAY2BGR);
  bgr.copyTo(out, keep);
  return Write(argv[2], out) ? 0 : 1;
}
