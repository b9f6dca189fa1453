#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The golden cases: each folder NNN-name holds recipe.json (the edit as a recipe file, with the
// case's own settings under "golden") and expected.png (the picture the recipe made when last
// accepted). The format is in tests/golden/README.md.
namespace halvane::golden {

// A pixel differs when one of its channels differs by more than `maxDiff` levels; a comparison
// passes when at most `pixels` pixels differ.
struct Tolerance {
  int maxDiff = 0;
  qint64 pixels = 0;
};

struct Case {
  QString name;        // the folder's name, "001-splash-cup"
  QString dir;         // the folder
  QString recipePath;  // its recipe.json
  QString in;          // IN, the name of a file in tests/data
  QString about;       // what the case pins
  Tolerance cpu;
  std::optional<Tolerance> gpu;  // none: the GPU test leaves the case out
  QString gpuOff;                // why it is left out
};

// The NNN-name folders under `goldenDir`, sorted.
QStringList CaseDirs(const QString& goldenDir);

// The case in `caseDir` (its recipe.json's "golden" part; the recipe itself is the CLI's to read);
// nullopt with the reason (file and field) in `error` otherwise.
std::optional<Case> ReadCase(const QString& caseDir, QString* error);

// halvane-cli's arguments: apply the case's recipe to IN found in `dataDir`, into OUT.
QStringList CliArguments(const Case& c, const QString& dataDir, const QString& outPath);

// Where the pixels at (x, y), row 0 at the top, are left out of a comparison.
using Skip = std::function<bool(int x, int y)>;

struct Comparison {
  bool sameSize = false;
  qint64 compared = 0;   // pixels compared (not skipped)
  qint64 differing = 0;  // pixels beyond the tolerance's maxDiff
  int worst = 0;         // the largest channel difference among the compared pixels
  bool Passes(const Tolerance& t) const { return sameSize && differing <= t.pixels; }
  // "1234 pixels differ by more than 1 level (worst 87)" or "size 600x400, expected 400x600".
  QString Describe(const Tolerance& t, QSize actual, QSize expected) const;
};

// Both pictures as RGBA, channel by channel.
Comparison Compare(const QImage& expected, const QImage& actual, const Tolerance& t, const Skip& skip = {});

// The amplified difference: the expected picture dimmed to a quarter of its grey where nothing
// differs, each channel's difference times 16 where something does, made bright (at least half)
// where it goes beyond the tolerance; skipped pixels dark blue. Null when the sizes differ.
QImage DiffPicture(const QImage& expected, const QImage& actual, const Tolerance& t, const Skip& skip = {});

// Writes a PNG kept small: the best compression, RGB when every pixel is opaque. Empty on success,
// else the reason.
QString WriteSmallPng(const QImage& picture, const QString& path);

}  // namespace halvane::golden
