#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <utility>
#include <vector>

#include "core/recipe.h"

namespace halvane {

// The brush a --stroke takes from the --brush-hardness, --brush-opacity and --brush-smart options
// before it.
struct CliBrush {
  float hardness = 1.f;
  float opacity = 1.f;
  bool smart = false;
  friend bool operator==(const CliBrush&, const CliBrush&) = default;
};

// What the arguments ask for, checked: for splash, swap and frame the edit as a Recipe built from
// the options; for apply the recipe file to read.
struct CliRequest {
  QString command;  // "splash", "swap", "frame", "apply" or "recipe"
  QString inPath;   // recipe: FILE
  QString outPath;
  QString recipePath;      // apply: the recipe file, or a saved JPEG to take it from
  QStringList inPaths;     // apply --out-dir: every IN, in order
  QString outDir;          // apply --out-dir: DIR; empty for one IN and OUT
  int jobs = 0;            // --jobs; 0: from the usable CPUs and the memory budget
  QString format;          // apply --out-dir: --format, empty when left out
  QString saveRecipePath;  // --save-recipe, empty when not given
  Recipe recipe;           // the edit; apply: read from recipePath by the runner
  bool jpeg = false;       // OUT's format: by its name, or --format
  // The --stroke options when IN's size is known only once it is decoded: PlaceCliStrokes then.
  QStringList pendingStrokes;
  // Likewise each --filter whose points wait for IN's size: its index in the recipe and its text.
  std::vector<std::pair<std::size_t, QString>> pendingFilterPoints;
  std::vector<CliBrush> pendingBrushes;  // one for each of pendingStrokes
};

// The --stroke texts checked against IN's size as shown and added to the recipe, relative to it;
// false with the reason in `error`.
// Stroke i takes brushes[i] (none: the hard, opaque brush).
bool PlaceCliStrokes(const QStringList& texts, QSize shown, Recipe& recipe, QString* error,
                     const std::vector<CliBrush>& brushes = {});

// Each waiting --filter parsed again with its points in IN as shown, in its place in the recipe;
// false with the reason in `error` (a point outside IN).
bool PlaceCliFilterPoints(const std::vector<std::pair<std::size_t, QString>>& pending, QSize shown, Recipe& recipe,
                          QString* error);

// OUT named .jpg or .jpeg gets the app's JPEG unless --format says otherwise.
bool IsJpegPath(const QString& path);

// The arguments parsed and checked, reading at most IN's header and writing nothing; nullopt with
// `status` set when the run ends here (--help printed, or a usage error said on `err`).
std::optional<CliRequest> ParseCliRequest(const QStringList& args, QTextStream& out, QTextStream& err, int& status);

// One "halvane-cli: ..." line on `err`, its control characters escaped; returns `status`.
int CliFail(QTextStream& err, int status, const QString& message);

// The usage, with the app's frames listed.
QString CliUsageText();

}  // namespace halvane
