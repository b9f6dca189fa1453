/*
 * Converts decoded pixels to sRGB in place with Little CMS, from an embedded ICC profile or an
 * nclx description. Both entry points build a source profile and pass it to Conversion::Run, which
 * makes the transform, skips it when it would change next to nothing, and otherwise spreads the
 * rows over threads. Each conversion has its own context, whose first error message ends up in the
 * warning. A false result means the pixels were left as they were; true also covers pictures that
 * needed no conversion.
 */
#include "platform/color_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/parallel_rows.h"
#include "platform/log.h"

namespace halvane {

namespace {

// Little CMS reports through a callback per context; a context per conversion keeps the first
// complaint with the conversion that caused it, on whichever thread it runs.
struct Complaints {
  char first[200] = {};
  bool any = false;
};

// Little CMS hands back the context, whose user data is the Complaints of the conversion. Later
// messages are dropped, since they tend to follow from the first; a null text is kept as an empty
// one, for which Complaint() uses its fallback.
void OnError(cmsContext context, cmsUInt32Number, const char* text) {
  auto* complaints = static_cast<Complaints*>(cmsGetContextUserData(context));
  if (!complaints || complaints->any) return;
  std::snprintf(complaints->first, sizeof complaints->first, "%s", text ? text : "");
  complaints->any = true;
}

// cmsContext is a pointer to this struct, so unique_ptr can own it by its type. Profiles and
// transforms are plain void handles and need the casts below.
struct ContextFree {
  void operator()(_cmsContext_struct* c) const { cmsDeleteContext(c); }
};
struct ProfileClose {
  void operator()(void* p) const { cmsCloseProfile(static_cast<cmsHPROFILE>(p)); }
};
struct TransformFree {
  void operator()(void* t) const { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(t)); }
};
struct CurveFree {
  void operator()(cmsToneCurve* c) const { cmsFreeToneCurve(c); }
};
using ProfilePtr = std::unique_ptr<void, ProfileClose>;
using CurvePtr = std::unique_ptr<cmsToneCurve, CurveFree>;

// Tries 9 x 9 x 9 = 729 colours and accepts a difference of one level per channel: 128 may come
// back as 129, not as 130. The last step, 8 * 32 = 256, is held to 255 so that full white is
// tested.
bool Identity(cmsHTRANSFORM transform) {
  constexpr int kSteps = 9;  // 0, 32, ..., 224, 255 on each axis
  std::vector<uchar> lattice;
  lattice.reserve(kSteps * kSteps * kSteps * 4);
  const auto level = [](int i) { return uchar(std::min(255, i * 32)); };
  for (int r = 0; r < kSteps; ++r)
    for (int g = 0; g < kSteps; ++g)
      for (int b = 0; b < kSteps; ++b) lattice.insert(lattice.end(), {level(r), level(g), level(b), 255});
  std::vector<uchar> out(lattice.size());
  // The size is counted in pixels, not bytes: 2916 / 4 = 729.
  cmsDoTransform(transform, lattice.data(), out.data(), cmsUInt32Number(lattice.size() / 4));
  for (std::size_t i = 0; i < lattice.size(); ++i)
    if (std::abs(int(lattice[i]) - int(out[i])) > 1) return false;
  return true;
}

// Owns the context of one conversion. Profiles made in it must be closed before it goes, so
// callers declare them after the Conversion.
class Conversion {
 public:
  Conversion() : context_(cmsCreateContext(nullptr, &complaints_)) {
    // The context is null when memory runs out. Callers check for that first, because Little CMS
    // takes a null context for its global one, which does not report to OnError.
    if (context_) cmsSetLogErrorHandlerTHR(context_.get(), OnError);
  }
  cmsContext Context() const { return context_.get(); }
  QString Complaint(const char* otherwise) const {
    return QString::fromLatin1(complaints_.any && complaints_.first[0] ? complaints_.first : otherwise);
  }

  // From `input` to sRGB, in place; false when Little CMS cannot build the transform.
  bool Run(QImage& picture, cmsHPROFILE input) {
    const ProfilePtr srgb(cmsCreate_sRGBProfileTHR(Context()));
    if (!srgb) return false;
    // No cache: the transform is then stateless, and the rows may run on several threads.
    const std::unique_ptr<void, TransformFree> transform(cmsCreateTransformTHR(
        Context(), input, TYPE_RGBA_8, srgb.get(), TYPE_RGBA_8, INTENT_RELATIVE_COLORIMETRIC,
        cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOCACHE));
    if (!transform) return false;
    // Many cameras embed an sRGB profile: when a lattice through the colour cube comes back
    // within a level, the pass over every pixel would change nothing worth its time.
    if (Identity(transform.get())) return true;
    const int width = picture.width();
    const auto stride = static_cast<cmsUInt32Number>(picture.bytesPerLine());
    // bits() detaches a picture that shares its pixels, so it is called once here, before the
    // threads start, and not in each of them.
    uchar* bits = picture.bits();
    if (!bits) return false;
    ParallelRows(picture.height(), [&](int first, int end) {
      // The offset is computed in qsizetype, as first * stride can pass the range of int in a
      // large picture. `end` is exclusive: rows 10 to 20 are ten rows.
      uchar* rows = bits + static_cast<qsizetype>(first) * stride;
      cmsDoTransformLineStride(transform.get(), rows, rows, static_cast<cmsUInt32Number>(width),
                               static_cast<cmsUInt32Number>(end - first), stride, stride, 0, 0);
    });
    return true;
  }

 private:
  // Declared before the context, which holds its address: it is built first and destroyed last.
  // For the same reason a Conversion must stay where it was made.
  Complaints complaints_;
  std::unique_ptr<_cmsContext_struct, ContextFree> context_;
};

// Both formats store four bytes in the order R, G, B, A or filler, which is what TYPE_RGBA_8
// reads.
bool Convertible(const QImage& picture) {
  return picture.format() == QImage::Format_RGBA8888 || picture.format() == QImage::Format_RGBX8888;
}

// The codes read with sRGB's curve, including 2, unspecified. Codes 4, 5 and 8 are absent because
// NclxToSrgb gives them curves of their own.
bool SdrCurve(int transfer) {
  return transfer == 1 || transfer == 2 || transfer == 6 || transfer == 13 || transfer == 14 ||
         transfer == 15;
}

// The bounds are exclusive, so the zeros of an NclxColour nobody filled in are refused, as are NaN
// and infinity.
bool Chromaticity(float x, float y) {
  return std::isfinite(x) && std::isfinite(y) && x > 0 && x < 1 && y > 0 && y < 1;
}

}  // namespace

bool IccToSrgb(QImage& picture, QByteArrayView icc, const QString& what) {
  if (icc.isEmpty() || picture.isNull()) return true;
  const auto ignored = [&](const QString& why) {
    qCWarning(lcPlatform,
              "Colour: %s: the embedded ICC profile is ignored (%s); the colours are read as sRGB",
              qUtf8Printable(what), qUtf8Printable(why));
    return false;
  };
  if (!Convertible(picture)) return ignored(QStringLiteral("pixels of an unexpected format"));
  Conversion conversion;
  if (!conversion.Context()) return ignored(QStringLiteral("out of memory"));
  const ProfilePtr profile(
      cmsOpenProfileFromMemTHR(conversion.Context(), icc.data(), static_cast<cmsUInt32Number>(icc.size())));
  if (!profile) return ignored(QStringLiteral("damaged: %1").arg(conversion.Complaint("unreadable")));
  // A grey or CMYK profile describes numbers this picture no longer has: its decoder made RGB.
  if (cmsGetColorSpace(profile.get()) != cmsSigRgbData)
    return ignored(QStringLiteral("not a profile for RGB pixels"));
  if (!conversion.Run(picture, profile.get()))
    return ignored(QStringLiteral("damaged: %1").arg(conversion.Complaint("no transform to sRGB")));
  return true;
}

bool NclxToSrgb(QImage& picture, const NclxColour& nclx, const QString& what) {
  const bool srgbPrimaries = nclx.primaries == 1 || nclx.primaries == 2;
  // Primaries 1 with transfer 13 stop here; primaries 12 with 13, or primaries 1 with 8, go on to
  // a conversion.
  if (picture.isNull() || (srgbPrimaries && SdrCurve(nclx.transfer))) return true;
  const auto ignored = [&](const QString& why) {
    qCWarning(lcPlatform, "Colour: %s: the colour description is ignored (%s); the colours are read as sRGB",
              qUtf8Printable(what), qUtf8Printable(why));
    return false;
  };
  if (!Convertible(picture)) return ignored(QStringLiteral("pixels of an unexpected format"));
  Conversion conversion;
  if (!conversion.Context()) return ignored(QStringLiteral("out of memory"));

  // The primaries and white point of sRGB, kept when only the transfer curve differs.
  cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsCIExyY white{0.3127, 0.3290, 1};
  if (!srgbPrimaries) {
    if (!Chromaticity(nclx.redX, nclx.redY) || !Chromaticity(nclx.greenX, nclx.greenY) ||
        !Chromaticity(nclx.blueX, nclx.blueY) || !Chromaticity(nclx.whiteX, nclx.whiteY))
      return ignored(QStringLiteral("primaries %1 are not known").arg(nclx.primaries));
    primaries = {{nclx.redX, nclx.redY, 1}, {nclx.greenX, nclx.greenY, 1}, {nclx.blueX, nclx.blueY, 1}};
    white = {nclx.whiteX, nclx.whiteY, 1};
  }

  // sRGB's piecewise curve, which phones mean by the BT.709 codes too (they are SDR pictures made
  // for sRGB screens).
  const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  CurvePtr curve;
  switch (nclx.transfer) {
    case 4:
      curve.reset(cmsBuildGamma(conversion.Context(), 2.2));
      break;
    case 5:
      curve.reset(cmsBuildGamma(conversion.Context(), 2.8));
      break;
    case 8:
      curve.reset(cmsBuildGamma(conversion.Context(), 1.0));
      break;
    default:
      // SDR codes arrive here too, when the primaries are not sRGB's; they take the same curve
      // without the log line.
      if (!SdrCurve(nclx.transfer))
        qCInfo(lcPlatform, "Colour: %s: transfer curve %d (HDR) is not tone-mapped; read with sRGB's curve",
               qUtf8Printable(what), nclx.transfer);
      curve.reset(cmsBuildParametricToneCurve(conversion.Context(), 4, srgbCurve));
      break;
  }
  if (!curve) return ignored(QStringLiteral("out of memory"));
  // One curve serves all three channels; CurvePtr remains its only owner.
  cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
  const ProfilePtr profile(cmsCreateRGBProfileTHR(conversion.Context(), &white, &primaries, curves));
  if (!profile || !conversion.Run(picture, profile.get()))
    return ignored(
        QStringLiteral("no transform to sRGB: %1").arg(conversion.Complaint("unusable primaries")));
  return true;
}

}  // namespace halvane
