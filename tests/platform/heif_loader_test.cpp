// HEIC and AVIF photos through the loader and its decode helper, and the colour conversion every
// decode ends with.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <QColor>
#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>
#include <QTransform>
#include <cmath>
#include <cstring>

#include "../support/jpeg_inspect.h"
#include "../support/test_paths.h"
#include "platform/color_profile.h"
#include "platform/decode_helper.h"
#include "platform/exif_metadata.h"
#include "platform/fakes/log_capture.h"
#include "platform/jpeg_codec.h"
#include "platform/qimage_convert.h"
#include "platform/qt_image_loader.h"
#include "support/test_files.h"

using namespace halvane;
using namespace halvane::test;

namespace {

QImage Rgba(const QImage& image) { return image.convertToFormat(QImage::Format_RGBA8888); }

QImage Read(const QString& name) { return Rgba(QImage(PhotoPath(name))); }

// Mean and largest difference over the colour channels, and over alpha.
struct Difference {
  double mean = 0;
  int largest = 0;
  int largestAlpha = 0;
};

Difference Compare(const QImage& a, const QImage& b, int alphaAbove = -1) {
  Difference d;
  if (a.size() != b.size()) {
    ADD_FAILURE() << "sizes differ";
    return d;
  }
  qint64 sum = 0, n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* p = a.constScanLine(y);
    const uchar* q = b.constScanLine(y);
    for (int x = 0; x < a.width() * 4; x += 4) {
      d.largestAlpha = std::max(d.largestAlpha, std::abs(p[x + 3] - q[x + 3]));
      if (q[x + 3] <= alphaAbove) continue;  // colour under near-clear alpha means little
      for (int c = 0; c < 3; ++c) {
        const int diff = std::abs(p[x + c] - q[x + c]);
        sum += diff;
        d.largest = std::max(d.largest, diff);
        ++n;
      }
    }
  }
  d.mean = n ? double(sum) / double(n) : 0;
  return d;
}

QImage Shown(const ImageLoadResult& r) { return Rgba(QImageFromImage(*r.image)); }

QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  EXPECT_TRUE(WriteFile(path, bytes));
  return path;
}

// Little CMS's own transform, as the conversion must give it.
QImage LcmsToSrgb(QImage picture, const QByteArray& icc) {
  picture = Rgba(picture);
  cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_RGBA_8, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_COPY_ALPHA);
  EXPECT_TRUE(t);
  for (int y = 0; y < picture.height(); ++y)
    cmsDoTransform(t, picture.scanLine(y), picture.scanLine(y), cmsUInt32Number(picture.width()));
  cmsDeleteTransform(t);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  return picture;
}

// Display P3 as the test pictures' tool made it.
QByteArray DisplayP3Profile() {
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsCIExyY d65{0.3127, 0.3290, 1};
  cmsCIExyYTRIPLE p3{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &p3, curves);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  QByteArray icc(int(size), '\0');
  cmsSaveProfileToMem(profile, icc.data(), &size);
  cmsCloseProfile(profile);
  cmsFreeToneCurve(curve);
  return icc;
}

// Mean HSV saturation, 0..255: what a wrong profile loses.
double Saturation(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += image.pixelColor(x, y).hsvSaturation();
  return sum / (double(image.width()) * image.height());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

TEST(HeifFiles, EachKeptFileOpensUprightAtFullAndReducedSizeLikeItsSource) {
  const QImage rocketTurned = Read("rocket.jpg").transformed(QTransform().rotate(90));
  struct Case {
    const char* file;
    QImage source;  // what it was made from, as shown
    bool alpha;
  };
  const Case cases[] = {
      {"coffee.heic", Read("coffee.png"), false},         {"coffee.avif", Read("coffee.png"), false},
      {"rocket-rotated.heic", rocketTurned, false},       {"chelsea-10bit.heic", Read("chelsea.png"), false},
      {"chelsea-12bit.avif", Read("chelsea.png"), false}, {"chelsea-alpha.avif", Read("chelsea.png"), true},
  };
  QtImageLoader loader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QImage source = c.source;
    if (c.alpha)
      for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
          source.scanLine(y)[x * 4 + 3] = uchar(255 - 255 * x / (source.width() - 1));

    const ImageLoadResult preview = loader.LoadFile(PhotoPath(c.file), 200);
    ASSERT_TRUE(preview.Ok()) << preview.error.toStdString();
    ASSERT_TRUE(preview.source);
    EXPECT_EQ(preview.source->size, source.size());
    EXPECT_EQ(std::max(preview.image->Width(), preview.image->Height()), 200);
    const QImage small = source.scaled(preview.image->Width(), preview.image->Height(), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    EXPECT_LT(Compare(Shown(preview), small, 32).mean, 4.0);

    const ImageLoadResult full = loader.LoadFull(*preview.source);
    ASSERT_TRUE(full.Ok()) << full.error.toStdString();
    ASSERT_EQ(QSize(full.image->Width(), full.image->Height()), source.size());
    // Within what a lossy codec at its middle quality keeps of a photo.
    const Difference d = Compare(Shown(full), source, 32);
    EXPECT_LT(d.mean, 4.0);
    EXPECT_LE(d.largestAlpha, c.alpha ? 8 : 0);
  }
}

TEST(HeifFiles, TheirFilesAreWhatTheyClaimToBe) {
  // Fixture check: the deep files are deep, the turned one is turned by its boxes and its EXIF.
  const QByteArray turned = ReadAll(PhotoPath("rocket-rotated.heic"));
  EXPECT_TRUE(turned.contains("irot"));
  QtImageLoader loader;
  const ImageLoadResult r = loader.LoadFile(PhotoPath("rocket-rotated.heic"), 0);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(ExifOrientation(r.source->exif), 6);  // which the decode must not apply again
  EXPECT_EQ(QSize(r.image->Width(), r.image->Height()), QSize(427, 640));
}

TEST(HeifFiles, TheSaveKeepsDateAndCameraAndTheLocationOnlyWhenAsked) {
  QtImageLoader loader;
  for (const char* file : {"coffee.heic", "coffee.avif", "rocket-rotated.heic"}) {
    SCOPED_TRACE(file);
    const ImageLoadResult preview = loader.LoadFile(PhotoPath(file), 100);
    ASSERT_TRUE(preview.Ok()) << preview.error.toStdString();
    const ImageLoadResult full = loader.LoadFull(*preview.source);
    ASSERT_TRUE(full.Ok());
    for (const bool keepLocation : {false, true}) {
      QString error;
      const QByteArray jpeg = EncodeSaveJpeg(*full.image, {preview.source->exif, keepLocation, {}}, &error);
      ASSERT_FALSE(jpeg.isEmpty()) << error.toStdString();
      const JpegInfo info = InspectJpeg(jpeg);
      EXPECT_EQ(QSize(info.width, info.height), preview.source->size);
      const ExifFields exif = ReadExifFields(info.exif);
      EXPECT_EQ(exif.make, "Pentacon");
      EXPECT_EQ(exif.model, "Six TL");
      EXPECT_EQ(exif.dateTimeOriginal, "2024:05:06 07:08:09");
      EXPECT_EQ(exif.orientation, 1);
      EXPECT_EQ(exif.colorSpace, 1);
      EXPECT_EQ(exif.gpsEntries, keepLocation ? 2 : 0);
    }
  }
}

TEST(HeifFiles, BadFilesAreRefusedInPlainWordsAndLeaveNothing) {
  const QByteArray heic = ReadAll(PhotoPath("coffee.heic"));
  ASSERT_FALSE(heic.isEmpty());
  // The boxes after the file type scrambled: what libheif reads before any decode.
  QByteArray damaged = heic;
  for (qsizetype i = 40; i < 400; ++i) damaged[i] = char(damaged[i] ^ 0x5A);
  // A header claiming 10000 x 6000 over the coded 600 x 400, and one past libheif's own side limit.
  const auto claiming = [&](quint32 w, quint32 h) {
    QByteArray bytes = heic;
    const qsizetype ispe = bytes.indexOf("ispe");
    EXPECT_GT(ispe, 0);
    for (int i = 0; i < 4; ++i) {
      bytes[ispe + 8 + i] = char(w >> (24 - 8 * i));
      bytes[ispe + 12 + i] = char(h >> (24 - 8 * i));
    }
    return bytes;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    ImageLoadFailure failure;
  };
  const Case cases[] = {
      {"cut-short.heic", heic.left(heic.size() / 2), ImageLoadFailure::CutShort},
      {"damaged.heic", damaged, ImageLoadFailure::Damaged},
      {"huge.heic", claiming(10000, 6000), ImageLoadFailure::TooLarge},
      {"long.heic", claiming(60000, 1000), ImageLoadFailure::TooLarge},
      {"cut-short.avif", ReadAll(PhotoPath("coffee.avif")).left(4000), ImageLoadFailure::CutShort},
  };
  QTemporaryDir dir;
  QtImageLoader loader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const ImageLoadResult r = loader.LoadFile(WriteTemp(dir, c.name, c.bytes), 200);
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.image);
    EXPECT_FALSE(r.source);
    EXPECT_EQ(r.failure, c.failure) << r.error.toStdString();
    EXPECT_EQ(log.Errors().filter("halvane.platform: cannot load").size(), 1)
        << log.Lines().join('\n').toStdString();
  }
}

TEST(DecodeHelper, ACrashAHangOrAKillIsARefusalAndTheCallerGoesOn) {
  QTemporaryDir dir;
  const auto script = [&](const QString& name, const QByteArray& body) {
    const QString path = WriteTemp(dir, name, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  };
  struct Case {
    const char* what;
    QString helper;
    int seconds;
    qint64 memory;
    const char* says;
  };
  const Case cases[] = {
      {"a crash", script("crash", "kill -SEGV $$"), 5, 0, "signal 11"},
      {"a hang", script("hang", "exec sleep 30"), 1, 0, "longer than 1 s"},
      {"killed by the kernel for its CPU time", script("spin", "ulimit -t 1; while :; do :; done"), 20, 0,
       "signal"},
      {"an answer of noise", script("noise", "head -c 4096 /dev/urandom >&3"), 5, 0, "malformed"},
      {"no answer", script("silent", "exit 0"), 5, 0, "the decoder stopped"},
      {"a missing helper", dir.filePath("nowhere"), 5, 0, "missing"},
      // Starved, it fails its first allocations or, as Qt's scaler waits for a thread that never
      // started, hangs until its time is up: either way a refusal.
      {"too little memory for the real helper", {}, 2, 16 << 20, ""},
  };
  const QByteArray heic = ReadAll(PhotoPath("coffee.heic"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.memory && kSanitized) continue;  // the helper sets no memory limit under the sanitizer
    // qemu-user keeps the emulated program's memory limit to itself: nothing to starve there.
    if (c.memory && qEnvironmentVariableIsSet("QEMU_LD_PREFIX")) continue;
    DecodeLimits limits;
    limits.seconds = c.seconds;
    limits.helper = c.helper;
    if (c.memory) limits.memoryBytes = c.memory;
    const HeifDecoded r = DecodeHeifInHelper(heic, 100, limits);
    EXPECT_TRUE(r.picture.isNull());
    EXPECT_NE(r.failure, ImageLoadFailure::None);
    EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << r.error.toStdString();
  }
  // And the next photo opens as ever.
  const HeifDecoded ok = DecodeHeifInHelper(heic, 100);
  ASSERT_FALSE(ok.picture.isNull()) << ok.error.toStdString();
  EXPECT_EQ(ok.picture.size(), QSize(100, 67));
}

TEST(HeifSniff, TheFileTypeBoxDecides) {
  const auto ftyp = [](const char* major, const char* compatible) {
    QByteArray box(
        "\0\0\0\x18"
        "ftyp",
        8);
    box.append(major, 4).append("\0\0\0\0", 4).append(compatible, 4).append("mif1", 4);
    if (std::strcmp(compatible, "none") == 0) box = box.left(16).replace(0, 4, QByteArray("\0\0\0\x10", 4));
    return box + QByteArray(16, '\0');
  };
  EXPECT_TRUE(LooksLikeHeif(ftyp("heic", "heic")));
  EXPECT_TRUE(LooksLikeHeif(ftyp("avif", "none")));
  EXPECT_TRUE(LooksLikeHeif(ftyp("isom", "avif")));   // listed among the compatible brands
  EXPECT_FALSE(LooksLikeHeif(ftyp("isom", "none")));  // an MP4 video
  EXPECT_FALSE(LooksLikeHeif(ReadAll(PhotoPath("rocket.jpg"))));
  EXPECT_FALSE(
      LooksLikeHeif(QByteArray("\0\0\0\x18"
                               "ftyp",
                               8)));
  EXPECT_TRUE(PhotoFilePatterns().contains("*.heic"));
  EXPECT_TRUE(PhotoFilePatterns().contains("*.avif"));
}

TEST(ColourProfiles, AdobeRgbAndDisplayP3JpegsConvertAsLittleCmsDoes) {
  QtImageLoader loader;
  for (const char* file : {"coffee-adobe-rgb.jpg", "coffee-display-p3.jpg", "rocket.jpg"}) {
    SCOPED_TRACE(file);
    const QByteArray bytes = ReadAll(PhotoPath(file));
    const JpegDecoded plain = DecodeJpeg(bytes, 0);  // the file's numbers and profile, unconverted
    ASSERT_FALSE(plain.icc.isEmpty());
    const QImage expected = LcmsToSrgb(plain.picture, plain.icc);
    const ImageLoadResult loaded = loader.LoadFile(PhotoPath(file), 0);
    ASSERT_TRUE(loaded.Ok());
    const QImage shown = Shown(loaded);
    EXPECT_LE(Compare(shown, expected).largest, 2);
    // The wider space's colours come out stronger than its numbers read as sRGB.
    EXPECT_GT(Saturation(shown), Saturation(Rgba(plain.picture)) * 1.08);
    // At preview size too (decoded at a reduced scale, so only close to the full decode scaled).
    const ImageLoadResult preview = loader.LoadFile(PhotoPath(file), 150);
    ASSERT_TRUE(preview.Ok());
    const QImage previewExpected = LcmsToSrgb(Rgba(plain.picture)
                                                  .scaled(preview.image->Width(), preview.image->Height(),
                                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                              plain.icc);
    EXPECT_LE(Compare(Shown(preview), previewExpected).mean, 2.5);
    EXPECT_GT(Saturation(Shown(preview)), Saturation(Rgba(plain.picture)) * 1.08);
  }
}

TEST(ColourProfiles, HeifProfilesAndNclxConvertToo) {
  // The P3 files hold the same numbers as the plain ones (same pictures, same encoder settings).
  QtImageLoader loader;
  const QByteArray p3 = DisplayP3Profile();
  for (const auto& [p3File, plainFile] :
       {std::pair{"coffee-p3-icc.heic", "coffee.heic"}, std::pair{"coffee-p3-nclx.avif", "coffee.avif"}}) {
    SCOPED_TRACE(p3File);
    const ImageLoadResult plain = loader.LoadFile(PhotoPath(plainFile), 0);
    const ImageLoadResult wide = loader.LoadFile(PhotoPath(p3File), 0);
    ASSERT_TRUE(plain.Ok() && wide.Ok());
    const QImage expected = LcmsToSrgb(Shown(plain), p3);
    EXPECT_LE(Compare(Shown(wide), expected).mean, 1.0);
    EXPECT_GT(Saturation(Shown(wide)), Saturation(Shown(plain)) * 1.05);
  }
}

TEST(ColourProfiles, ADamagedProfileIsIgnoredWithALogLine) {
  const QByteArray bytes = ReadAll(PhotoPath("coffee-adobe-rgb.jpg"));
  // The profile's header, whose signature Little CMS checks, overwritten inside its APP2 segment.
  QByteArray broken = bytes;
  const qsizetype at = broken.indexOf("acsp");
  ASSERT_GT(at, 0);
  broken.replace(at, 4, "xxxx");
  QTemporaryDir dir;
  LogCapture log;
  const ImageLoadResult r = QtImageLoader().LoadFile(WriteTemp(dir, "broken-profile.jpg", broken), 0);
  ASSERT_TRUE(r.Ok()) << r.error.toStdString();
  EXPECT_EQ(Compare(Shown(r), Rgba(DecodeJpeg(bytes, 0).picture)).largest, 0);  // the numbers as they are
  const QStringList lines = log.Errors().filter("halvane.platform: ");
  ASSERT_EQ(lines.size(), 1) << log.Lines().join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains("ICC profile is ignored")) << lines[0].toStdString();
}

TEST(ColourProfiles, SrgbDescriptionsCostNothingAndKeepEveryPixel) {
  QImage picture = Read("coffee.png");
  const QImage before = picture;
  NclxColour srgb;
  srgb.primaries = 1;
  srgb.transfer = 13;
  EXPECT_TRUE(NclxToSrgb(picture, srgb, "test"));
  EXPECT_TRUE(IccToSrgb(picture, {}, "test"));
  EXPECT_EQ(picture, before);
  // An embedded sRGB profile (Little CMS's own here) is seen to be one and leaves the pixels be.
  cmsHPROFILE p = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(p, nullptr, &size);
  QByteArray icc(int(size), '\0');
  cmsSaveProfileToMem(p, icc.data(), &size);
  cmsCloseProfile(p);
  EXPECT_TRUE(IccToSrgb(picture, icc, "test"));
  EXPECT_EQ(picture, before);
}

TEST(ColourProfiles, PngTiffAndWebpProfilesConvertThroughQtsReaders) {
  // coffee.png's numbers tagged Adobe RGB by Qt's writers, which embed the profile.
  const QByteArray adobe = DecodeJpeg(ReadAll(PhotoPath("coffee-adobe-rgb.jpg")), 0).icc;
  ASSERT_FALSE(adobe.isEmpty());
  QImage tagged = Read("coffee.png").convertToFormat(QImage::Format_RGBX8888);
  tagged.setColorSpace(QColorSpace::fromIccProfile(adobe));
  ASSERT_TRUE(tagged.colorSpace().isValid());
  QTemporaryDir dir;
  QtImageLoader loader;
  for (const char* format : {"png", "tiff", "webp"}) {
    SCOPED_TRACE(format);
    const QString path = dir.filePath(QStringLiteral("tagged.") + format);
    ASSERT_TRUE(tagged.save(path, format, 100));
    const QImage back(path);
    // A writer that drops the profile would make this test say nothing: it must have kept it.
    ASSERT_FALSE(back.colorSpace().iccProfile().isEmpty());
    const ImageLoadResult loaded = loader.LoadFile(path, 0);
    ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
    EXPECT_LE(Compare(Shown(loaded), LcmsToSrgb(Rgba(back), back.colorSpace().iccProfile())).largest, 2);
    const ImageLoadResult preview = loader.LoadFile(path, 150);
    ASSERT_TRUE(preview.Ok());
    const QImage small = Rgba(back).scaled(preview.image->Width(), preview.image->Height(),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LE(Compare(Shown(preview), LcmsToSrgb(small, back.colorSpace().iccProfile())).mean, 1.0);
  }
}
