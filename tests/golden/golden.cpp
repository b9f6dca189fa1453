/*
 * Turns a case folder into its settings and the command line that makes its picture, then judges
 * that picture against the accepted one. ReadCase validates the "golden" part of recipe.json and
 * yields the tolerances Compare counts against; Describe words the resulting Comparison for a
 * report. DiffPicture walks the same pixels with the same skip rule to show where they differ, and
 * WriteSmallPng stores a picture for either purpose. Failures come back as nullopt, a null picture
 * or a reason string.
 */
#include "golden.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cstdlib>

namespace halvane::golden {

namespace {

// One word leaves pixels at 0, so [2] means that no pixel may be off by more than 2 levels.
std::optional<Tolerance> ParseTolerance(const QStringList& words) {
  if (words.isEmpty() || words.size() > 2) return std::nullopt;
  bool ok = false;
  Tolerance t;
  t.maxDiff = words[0].toInt(&ok);
  if (!ok || t.maxDiff < 0 || t.maxDiff > 255) return std::nullopt;
  if (words.size() == 2) {
    t.pixels = words[1].toLongLong(&ok);
    if (!ok || t.pixels < 0) return std::nullopt;
  }
  return t;
}

// Gives both sides the byte order R, G, B, A whatever format they were loaded in, so callers can
// step four bytes a pixel.
QImage Rgba(const QImage& picture) { return picture.convertToFormat(QImage::Format_RGBA8888); }

// The largest of the four differences, not their sum: {10, 20, 30, 255} against {12, 20, 25, 255}
// gives 5.
int ChannelDiff(const uchar* a, const uchar* b) {
  int worst = 0;
  for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
  return worst;
}

}  // namespace

QStringList CaseDirs(const QString& goldenDir) {
  static const QRegularExpression name(QStringLiteral("^[0-9]{3}-[a-z0-9-]+$"));
  QStringList dirs;
  const QDir dir(goldenDir);
  for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (name.match(entry).hasMatch()) dirs << dir.filePath(entry);
  return dirs;
}

std::optional<Case> ReadCase(const QString& caseDir, QString* error) {
  const QString path = QDir(caseDir).filePath(QStringLiteral("recipe.json"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  const auto fail = [&](const QString& why) {
    *error = QStringLiteral("%1: %2").arg(path, why);
    return std::nullopt;
  };
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
  if (!doc.isObject()) return fail(QStringLiteral("not a JSON object (%1)").arg(parse.errorString()));
  const QJsonValue golden = doc.object()[QStringLiteral("golden")];
  if (!golden.isObject()) return fail(QStringLiteral("no \"golden\" object"));
  const QJsonObject g = golden.toObject();
  Case c;
  c.dir = caseDir;
  c.name = QDir(caseDir).dirName();
  c.recipePath = path;
  c.about = g[QStringLiteral("about")].toString();
  c.in = g[QStringLiteral("in")].toString();
  // IN is a file of tests/data, by its name alone.
  if (c.in.isEmpty() || c.in.contains(u'/') || c.in.startsWith(u'.') || c.in.startsWith(u'-'))
    return fail(QStringLiteral("golden.in '%1' must be the name of a file in tests/data").arg(c.in));
  const auto tolerance = [](const QJsonValue& v) -> std::optional<Tolerance> {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.isEmpty() || a.size() > 2) return std::nullopt;
    QStringList words;
    for (const QJsonValue& n : a) {
      if (!n.isDouble()) return std::nullopt;
      // Plain digits, since the default format would turn 1000000 into "1e+06", which toLongLong
      // rejects. A fraction is rounded, 1.6 to "2".
      words << QString::number(n.toDouble(), 'f', 0);
    }
    return ParseTolerance(words);
  };
  const std::optional<Tolerance> cpu = tolerance(g[QStringLiteral("tolerance")]);
  if (!cpu) return fail(QStringLiteral("expected golden.tolerance [MAX] or [MAX, PIXELS]: MAX 0..255, PIXELS from 0"));
  c.cpu = *cpu;
  c.gpu = Tolerance{1, 0};
  // gpuOff wins: when both fields are there, gpu is not even parsed. A gpuOff that is not a string
  // reads as empty and fails too.
  if (g.contains(QStringLiteral("gpuOff"))) {
    c.gpuOff = g[QStringLiteral("gpuOff")].toString();
    if (c.gpuOff.isEmpty()) return fail(QStringLiteral("golden.gpuOff needs its reason"));
    c.gpu.reset();
  } else if (g.contains(QStringLiteral("gpu"))) {
    c.gpu = tolerance(g[QStringLiteral("gpu")]);
    if (!c.gpu) return fail(QStringLiteral("expected golden.gpu [MAX] or [MAX, PIXELS], or golden.gpuOff"));
  }
  return c;
}

QStringList CliArguments(const Case& c, const QString& dataDir, const QString& outPath) {
  // RunCli reads the picture back from the last argument, so outPath has to stay last.
  return {QStringLiteral("apply"), c.recipePath, QDir(dataDir).filePath(c.in), outPath};
}

// Takes the actual size before the expected one, the reverse of Compare's order.
QString Comparison::Describe(const Tolerance& t, QSize actual, QSize expected) const {
  if (!sameSize)
    return QStringLiteral("size %1x%2, expected %3x%4")
        .arg(actual.width())
        .arg(actual.height())
        .arg(expected.width())
        .arg(expected.height());
  return QStringLiteral("%1 of %2 pixels differ by more than %3 (worst %4, %5 allowed)")
      .arg(differing)
      .arg(compared)
      .arg(t.maxDiff)
      .arg(worst)
      .arg(t.pixels);
}

Comparison Compare(const QImage& expectedIn, const QImage& actualIn, const Tolerance& t, const Skip& skip) {
  Comparison result;
  // Two null pictures have equal sizes; the null check leaves sameSize false, so they cannot pass.
  if (expectedIn.size() != actualIn.size() || expectedIn.isNull()) return result;
  result.sameSize = true;
  const QImage expected = Rgba(expectedIn), actual = Rgba(actualIn);
  for (int y = 0; y < expected.height(); ++y) {
    const uchar* e = expected.constScanLine(y);
    const uchar* a = actual.constScanLine(y);
    for (int x = 0; x < expected.width(); ++x) {
      if (skip && skip(x, y)) continue;
      ++result.compared;
      const int d = ChannelDiff(e + 4 * x, a + 4 * x);
      result.worst = std::max(result.worst, d);
      // Adds 1 for true. With maxDiff 1 a difference of 1 is not counted here, yet it still raises
      // worst.
      result.differing += d > t.maxDiff;
    }
  }
  return result;
}

QImage DiffPicture(const QImage& expectedIn, const QImage& actualIn, const Tolerance& t, const Skip& skip) {
  if (expectedIn.size() != actualIn.size() || expectedIn.isNull()) return {};
  const QImage expected = Rgba(expectedIn), actual = Rgba(actualIn);
  QImage diff(expected.size(), QImage::Format_RGB888);
  for (int y = 0; y < expected.height(); ++y) {
    const uchar* e = expected.constScanLine(y);
    const uchar* a = actual.constScanLine(y);
    // RGB888 rows are padded to a multiple of four bytes (3 pixels fill 9 of 12), so each row's
    // start is asked for anew.
    uchar* out = diff.scanLine(y);
    // The pointers move in the loop header so that the `continue`s below advance them as well.
    for (int x = 0; x < expected.width(); ++x, e += 4, a += 4, out += 3) {
      if (skip && skip(x, y)) {
        out[0] = 0, out[1] = 0, out[2] = 64;
        continue;
      }
      const int d = ChannelDiff(e, a);
      if (d == 0) {
        // The weights add up to 1000, so dividing by 4000 also dims to a quarter: white gives
        // 255000 / 4000 = 63.
        const int grey = (299 * e[0] + 587 * e[1] + 114 * e[2]) / 4000;
        out[0] = out[1] = out[2] = uchar(grey);
        continue;
      }
      int v[3];
      const int alpha = std::abs(int(e[3]) - int(a[3]));
      // The alpha difference lifts all three channels, or a change in alpha alone would come out
      // black: 3 levels of it give a grey of 48.
      for (int c = 0; c < 3; ++c) v[c] = std::min(255, 16 * std::max(std::abs(int(e[c]) - int(a[c])), alpha));
      const int top = std::max({v[0], v[1], v[2]});
      // Scaling by the brightest channel keeps the hue: with maxDiff 1, differences of 2, 1, 0
      // give 32, 16, 0 and then 128, 64, 0. As d is not 0 here, top is at least 16 and can be
      // divided by.
      if (d > t.maxDiff && top < 128)
        for (int& c : v) c = std::min(255, c * 128 / top);
      for (int c = 0; c < 3; ++c) out[c] = uchar(v[c]);
    }
  }
  return diff;
}

QString WriteSmallPng(const QImage& picture, const QString& path) {
  if (picture.isNull()) return QStringLiteral("no picture");
  QImage out = Rgba(picture);
  bool opaque = true;
  for (int y = 0; y < out.height() && opaque; ++y) {
    const uchar* p = out.constScanLine(y);
    for (int x = 0; x < out.width(); ++x)
      if (p[4 * x + 3] != 255) {
        opaque = false;
        break;
      }
  }
  if (opaque) out = out.convertToFormat(QImage::Format_RGB888);
  // QSaveFile writes to a temporary file and replaces `path` at commit(), so a write that fails
  // halfway leaves the old picture in place.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  QImageWriter writer(&file, "png");
  writer.setQuality(0);  // lossless all the same: 0 is the strongest compression
  if (!writer.write(out)) {
    file.cancelWriting();
    return writer.errorString();
  }
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace halvane::golden
