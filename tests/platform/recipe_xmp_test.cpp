/*
 * Checks that a recipe stored in a saved JPEG's XMP comes back equal, and that damage is reported
 * and not read as a recipe. Save encodes a small picture with camera EXIF and the recipe's JSON;
 * the tests read those bytes back with ReadJpegRecipe, DecodeJpeg and exiftool. Splash is short,
 * LongStrokes overflows into extended XMP segments and Frame needs escaping. The damage test edits
 * saved bytes, using Segment to find the extended chunks.
 */
#include "platform/recipe_xmp.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../support/jpeg_inspect.h"
#include "../support/test_paths.h"
#include "support/test_files.h"
#include "platform/fakes/log_capture.h"
#include "platform/jpeg_codec.h"
#include "platform/recipe_json.h"

using namespace halvane;

namespace {

Image Gradient(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.SetPixel32(x, y, {std::uint8_t(x * 255 / w), std::uint8_t(y * 255 / h), 90, 255});
  img.Apply();
  return img;
}

// The mode is left at its default, which has to be splash: the damage test looks for that word in
// the saved JSON.
Recipe Splash() {
  Recipe r;
  r.filters = {Filter({0.8f, 0.1f, 0.1f, 1.f}, 0.3f)};
  r.logo = {true, LogoCorner::TopLeft};
  return r;
}

// Thousands of points: far past one APP1 segment, so it goes to the extended XMP.
Recipe LongStrokes() {
  // 300 strokes of 60 points make 18000 points, while a JPEG segment stays under 64 KiB because
  // its length field has two bytes.
  Recipe r = Splash();
  r.strokes.drawnWidth = 4000;
  r.strokes.drawnHeight = 3000;
  for (int s = 0; s < 300; ++s) {
    RecipeStroke stroke{s % 3 ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase, 0.013f + s * 1e-5f, {}};
    // The remainder is taken before the division, so x stays from 0 to 996 / 997. For s = 1 and p
    // = 2 the point is 63 / 997 and 75 / 991. Such fractions have no short decimal form, so digits
    // lost in writing would make the recipes unequal.
    for (int p = 0; p < 60; ++p) stroke.points.push_back({(s * 61 + p) % 997 / 997.f, (p * 37 + s) % 991 / 991.f});
    r.strokes.list.push_back(stroke);
  }
  return r;
}

// A frame name XML must escape.
Recipe Frame() {
  Recipe r;
  r.mode = RecipeMode::Frame;
  r.cleanEdges = false;
  r.frame = {"A <b> & \"c\"", {0.1f, -0.2f}, 0.8f, true};
  return r;
}

QByteArray Save(const Recipe& recipe) {
  QString error;
  const QByteArray jpeg =
      EncodeSaveJpeg(Gradient(48, 32), {test::CameraExif(1, false), false, RecipeToJson(recipe)}, &error);
  // EXPECT, because an ASSERT cannot be used in a function that returns a value; on failure the
  // caller still gets the bytes.
  EXPECT_FALSE(jpeg.isEmpty()) << error.toStdString();
  return jpeg;
}

// The start of the APP1 segment whose payload starts with `header`, the n-th of them.
qsizetype Segment(const QByteArray& jpeg, const char* header, int n) {
  // Starting at -1 makes the first search begin at 0. n counts from 0, so n = 1 is the second
  // match.
  qsizetype at = -1;
  for (int i = 0; i <= n; ++i) {
    at = jpeg.indexOf(header, at + 1);
    if (at < 0) return -1;
  }
  // A two-byte marker and a two-byte length come before the payload, so the segment starts 4 bytes
  // earlier.
  return at - 4;
}

}  // namespace

TEST(RecipeXmp, ASavedRecipeReadsBackEqualAndThePictureAndExifStay) {
  for (const auto& [name, recipe] : {std::pair{"splash", Splash()}, {"long strokes", LongStrokes()}, {"frame", Frame()}}) {
    SCOPED_TRACE(name);
    const QByteArray jpeg = Save(recipe);
    QString why;
    const std::optional<Recipe> read = ReadJpegRecipe(jpeg, &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(*read, recipe);
    // Of the three recipes only the long one has strokes, so having strokes stands in here for
    // being too long for one segment.
    EXPECT_EQ(jpeg.contains("http://ns.adobe.com/xmp/extension/"), recipe.strokes.list.size() > 0);
    const JpegDecoded decoded = DecodeJpeg(jpeg, 0);
    ASSERT_FALSE(decoded.picture.isNull()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.picture.size(), QSize(48, 32));
    EXPECT_EQ(test::ReadExifFields(decoded.exif).model, "Six TL");
  }
}

// Another tool reads the EXIF and the XMP, the recipe whole, and finds nothing to warn about.
TEST(RecipeXmp, ExiftoolReadsTheFileWithoutAWarning) {
  const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
  if (exiftool.isEmpty()) GTEST_SKIP() << "exiftool is not installed (scripts/bootstrap installs it)";
  QTemporaryDir dir;
  for (const auto& [name, recipe] : {std::pair{"splash", Splash()}, {"long strokes", LongStrokes()}, {"frame", Frame()}}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QStringLiteral("saved.jpg"));
    ASSERT_TRUE(test::WriteFile(path, Save(recipe)));
    QProcess p;
    // -G1 puts the group in front of each key, which gives the names IFD0:Model and
    // XMP-halvane:Recipe read below; -a keeps repeated tags.
    p.start(exiftool, {"-j", "-b", "-G1", "-a", "-warning", "-Model", "-XMP-halvane:all", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray out = p.readAllStandardOutput();
    // The JSON output is an array with one object per file, and one file was given.
    const QJsonObject tags = QJsonDocument::fromJson(out).array().at(0).toObject();
    EXPECT_EQ(tags.value("IFD0:Model").toString(), "Six TL") << out.toStdString();
    // -b gives a long value whole, as base64.
    QByteArray read = tags.value("XMP-halvane:Recipe").toString().toUtf8();
    if (read.startsWith("base64:")) read = QByteArray::fromBase64(read.mid(7));
    EXPECT_EQ(read, RecipeToJson(recipe)) << out.left(2000).toStdString();
    // Keys carry a group prefix, so the search is for the word inside the key.
    for (auto it = tags.begin(); it != tags.end(); ++it)
      EXPECT_FALSE(it.key().contains("Warning") || it.key().contains("Error")) << it.key().toStdString() << ": "
                                                                                  << it.value().toString().toStdString();
  }
}

// A picture without a recipe, or with one that cannot be read, gives none and a log line naming why.
TEST(RecipeXmp, AMissingOrDamagedRecipeIsNoneWithALogLine) {
  const QByteArray single = Save(Splash());
  const QByteArray extended = Save(LongStrokes());
  QString error;
  const QByteArray none = EncodeSaveJpeg(Gradient(48, 32), {}, &error);
  QByteArray badXml = single, badJson = single, chunkGone = extended, checksum = extended;
  // Both replacements keep the length, so the segment's length field still fits and only the
  // content is wrong. They need the exact text: if the JSON's spacing changed, nothing would be
  // replaced and the recipe would read normally.
  badXml.replace("</halvane:recipe>", "</halvane:recipX>");
  badJson.replace("\"mode\": \"splash\"", "\"mode\": \"splosh\"");
  {
    const qsizetype at = Segment(chunkGone, "http://ns.adobe.com/xmp/extension/", 1);
    ASSERT_GT(at, 0);
    // The length counts its own two bytes but not the marker, hence the 2 added: length bytes 0x01
    // 0x00 mean 258 bytes to remove. The uchar casts keep bytes from 0x80 up from turning
    // negative.
    chunkGone.remove(at, 2 + ((uchar(chunkGone[at + 2]) << 8) | uchar(chunkGone[at + 3])));
  }
  // Offset 500 is past the segment's headers, so one bit of the chunk's data changes while its
  // size stays the same.
  checksum[Segment(checksum, "http://ns.adobe.com/xmp/extension/", 2) + 500] ^= 1;
  struct Case {
    const char* name;
    QByteArray jpeg;
    const char* why;
  };
  for (const Case& c : {Case{"no XMP", none, "there is no recipe in it"},
                        Case{"not a JPEG", QByteArray("not a picture"), "there is no recipe in it"},
                        Case{"XML not well-formed", badXml, "not well-formed"},
                        Case{"JSON refused", badJson, "the recipe is damaged: mode"},
                        Case{"an extended chunk gone", chunkGone, "the extended XMP"},
                        Case{"an extended chunk changed", checksum, "checksum"}}) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so a line logged by an earlier one cannot satisfy the check.
    LogCapture log;
    QString why;
    EXPECT_FALSE(ReadJpegRecipe(c.jpeg, &why));
    EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
    EXPECT_TRUE(log.Contains(why)) << log.Lines().join('\n').toStdString();
  }
}
