#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

#include "core/brush_stroke.h"
#include "core/filter.h"

// halvane-cli: the engines headless, for batch work and checks. Its parser turns the options of
// each sub-command into a Recipe (cli_parser.h); one runner loads IN, renders the recipe through
// the road the app's save takes (RenderRecipeInPlace) and writes OUT (cli_run.cpp).
namespace halvane {

// Exit statuses of halvane-cli.
inline constexpr int kCliOk = 0;
inline constexpr int kCliIoError = 1;  // the input could not be read, or the output not written or refused
inline constexpr int kCliUsage = 2;    // bad arguments

// Spreads a --filter may give: (0, kCliMaxSpread]. Past 1 a filter keeps most of the photo's
// colours near its hue, so a larger value is far more likely a typo than a wish.
inline constexpr float kCliMaxSpread = 1.f;

// The largest picture IN may be, as the app's intake takes it: 50 megapixels.
inline constexpr qint64 kCliMaxPixels = 50'000'000;

// The most photos apply --out-dir renders at once, whatever --jobs asks.
inline constexpr int kCliMaxJobs = 64;

// The largest --stroke SIZE, in IN's pixels: past what the app's brush reaches on a 50-megapixel photo.
inline constexpr int kCliMaxStrokeSize = 1000;

// halvane-cli without its program name, e.g. {"splash", "in.jpg", "out.png", "--filter", "200,30,30"}.
// Every command loads IN as the app does, at full size or with --max-side N at most N pixels on
// its longer side, and writes OUT as PNG, replaced only on success:
//   splash  bakes the filters into IN, cleaned unless --plain: the grey-and-colour picture, or with --mask the picture with
//           the bake in its alpha;
//   swap    what the swap studio renders: matched colours moved to their filter's destination, the
//           rest grey, or with --color-rest in their own colour;
//   frame   what the frame studio renders: one of the app's frames (core/frame_reference.h) laid
//           over IN at --offset and --scale, its areas exchanged with --swap;
//   apply   the edit of a recipe file (docs/recipe.md), as --save-recipe writes it.
//   recipe  prints the recipe a saved JPEG carries.
// Success prints nothing (apply --out-dir: a line a photo, or on a `terminal` a progress line); a
// failure prints one "halvane-cli: ..." line on `err`; --help prints the usage on `out`. Returns
// the exit status.
int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, bool terminal = false);

// RunCli's argument checks alone: reads at most IN's header, loads and writes nothing. kCliOk when
// RunCli would go on to load IN, else the status and message RunCli gives.
int CheckCliArguments(const QStringList& args, QTextStream& out, QTextStream& err);

// "R,G,B[:SPREAD][@X,Y[;X,Y]...]" as a splash filter; nullopt with the reason in `error` otherwise.
// With '@' the filter applies only at those points (FilterScope::OnlyHere), pixels of a picture of
// size `in` from its top-left, held relative to it; with `in` not valid they are checked for form only.
std::optional<Filter> ParseCliFilter(const QString& text, QString* error, QSize in = {});

// "R,G,B[:SPREAD][@X,Y[;X,Y]...]=R,G,B" as a swap filter with its destination.
std::optional<Filter> ParseCliSwapFilter(const QString& text, QString* error, QSize in = {});

// "paint|erase:SIZE:X,Y[;X,Y]..." as a brush stroke, its points as given: IN's pixels counted
// from the top-left, y down. nullopt with the reason in `error` otherwise.
std::optional<BrushStroke> ParseCliStroke(const QString& text, QString* error);

}  // namespace halvane
