#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace halvane {

// Everything past the decoders works in sRGB (the match, the OKLab swap, the save). A photo whose
// numbers mean other colours (an Adobe RGB camera, a phone's Display P3) is converted here, once,
// as it is decoded, with Little CMS: relative colorimetric with black-point compensation, so
// colours outside sRGB are clipped to its edge and the shadows keep their detail.

// The colour description HEIF and AVIF carry instead of an ICC profile (H.273 codes, and the
// chromaticities libheif derives from the primaries' code).
struct NclxColour {
  int primaries = 2;  // 1: BT.709 (sRGB's), 2: unspecified, 12: Display P3, ...
  int transfer = 2;   // 13: sRGB's curve, 1/6/14/15: BT.709's, 8: linear, 16: PQ, 18: HLG ...
  float redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0, blueY = 0, whiteX = 0, whiteY = 0;
};

// Converts `picture` (Format_RGBA8888 or Format_RGBX8888, alpha untouched) in place from the
// colours the ICC profile `icc` describes to sRGB. Returns false, with one log line naming
// `what`, when the profile is damaged or of no use for RGB pixels; the pixels are then kept as
// they are (read as sRGB). An empty profile is no conversion and no line.
bool IccToSrgb(QImage& picture, QByteArrayView icc, const QString& what);

// The same for an nclx description. sRGB's primaries (or none given) with an SDR curve are sRGB
// already and cost nothing. HDR curves (PQ, HLG) are not tone-mapped: their primaries are
// converted with sRGB's curve, and a log line says so.
bool NclxToSrgb(QImage& picture, const NclxColour& nclx, const QString& what);

}  // namespace halvane
