/*
 * Turns the command-line arguments into a CliRequest, or prints one line of failure and hands back
 * a status. ParseCliRequest parses with one option table, refuses options foreign to the command,
 * then branches: recipe and apply with --out-dir have their own functions, a single apply fills in
 * paths, and the edit commands build a Recipe through EditRecipe. Points in filters and strokes
 * need the photo's size; when it cannot be read yet, their texts travel in the request as pending,
 * and the two Place functions parse them again once the size is known.
 */
#include "app/cli/cli_parser.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <cmath>

#include "app/cli/cli.h"
#include "app/cli/cli_frames.h"
#include "core/frame_reference.h"
#include "platform/native_path.h"
#include "platform/qt_image_loader.h"

namespace halvane {

namespace {

// Plain decimals only: no sign, exponent, "inf" or "nan", which toFloat() would take. Anchored
// whole, as "$" alone would let a final newline through.
const QRegularExpression& FilterPattern() {
  // Captures 1 to 3 are the colour, 4 the spread, 5 the points and 6 to 8 the destination colour.
  // So 255,0,0:0.3@10,20=0,0,255 gives 0.3 as capture 4, 10,20 as 5, and 0, 0 and 255 as 6 to 8.
  // ParseFilter uses these numbers, so a new group must be non-capturing or the numbers there must
  // change too.
  static const QRegularExpression re(QRegularExpression::anchoredPattern(
      QStringLiteral(R"(([0-9]+),([0-9]+),([0-9]+)(?::([0-9]+(?:\.[0-9]*)?|\.[0-9]+))?)"
                     R"((?:@([0-9]{1,9},[0-9]{1,9}(?:;[0-9]{1,9},[0-9]{1,9})*))?)"
                     R"((?:=([0-9]+),([0-9]+),([0-9]+))?)")));
  return re;
}

// The message quotes arguments and paths as given; their control characters are escaped so the
// failure stays one line and cannot drive the terminal.
}  // namespace

bool IsJpegPath(const QString& path) {
  // suffix() is the part after the last dot, so trip.old.JPG is a JPEG and a path with no dot is
  // not.
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == u"jpg" || suffix == u"jpeg";
}

// Returns the status it was given, so a caller can print and return in one expression. Qt::endl
// also flushes, so the line is out before the program goes on.
int CliFail(QTextStream& err, int status, const QString& message) {
  QString line;
  for (const QChar c : PathForMessage(message)) {
    // A newline becomes \x0a and an escape character \x1b: two hex digits, padded with 0.
    if (c.category() == QChar::Other_Control)
      line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      line += c;
  }
  err << "halvane-cli: " << line << Qt::endl;
  return status;
}

namespace {

// Adds the hint to the help and yields kCliUsage, which ParseCliRequest passes on as the status.
int Usage(QTextStream& err, const QString& message) {
  return CliFail(err, kCliUsage, message + QStringLiteral(" (see --help)"));
}

// Integers 0..255 from captures first .. first + 2.
bool CapturedRgb(const QRegularExpressionMatch& m, int first, Color* colour) {
  std::uint8_t rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const int v = m.captured(first + i).toInt(&ok);
    // The pattern allows digits alone, so no lower bound is needed; 300 fails on the upper one,
    // and a number too long for an int clears ok.
    if (!ok || v > 255) return false;
    rgb[i] = static_cast<std::uint8_t>(v);
  }
  *colour = {Color::FromByte(rgb[0]), Color::FromByte(rgb[1]), Color::FromByte(rgb[2]), 1.f};
  return true;
}

// With '@' the filter applies only at its points, given in IN's pixels from the top-left (IN is
// `in` as shown) and held relative to it; with `in` not known yet (a HEIC or AVIF, or IN unreadable)
// the points are checked for their form only and placed once IN is decoded (PlaceCliFilterPoints).
std::optional<Filter> ParseFilter(const QString& text, bool withDestination, QSize in, QString* error) {
  const QRegularExpressionMatch m = FilterPattern().match(text);
  // Swap must have a destination and splash must not, so both a missing and an extra =R,G,B end
  // here. Capture 6 stands for all three, since they sit in one optional group.
  if (!m.hasMatch() || m.hasCaptured(6) != withDestination) {
    *error = withDestination
                 ? QStringLiteral("bad --filter '%1': expected R,G,B[:SPREAD][@X,Y[;X,Y]...]=R,G,B").arg(text)
                 : QStringLiteral("bad --filter '%1': expected R,G,B[:SPREAD][@X,Y[;X,Y]...]").arg(text);
    return std::nullopt;
  }
  Color colour, destination;
  if (!CapturedRgb(m, 1, &colour) || (withDestination && !CapturedRgb(m, 6, &destination))) {
    *error = QStringLiteral("bad --filter '%1': R, G and B must be integers 0..255").arg(text);
    return std::nullopt;
  }
  // Without :SPREAD the initial spread stays. The pattern takes 0 and numbers of any length, so
  // the range has to be checked on the value.
  float spread = InitialSpread;
  if (m.hasCaptured(4)) {
    bool ok = false;
    spread = m.captured(4).toFloat(&ok);
    if (!ok || !std::isfinite(spread) || spread <= 0.f || spread > kCliMaxSpread) {
      *error = QStringLiteral("bad --filter '%1': SPREAD must be more than 0 and at most %2")
                   .arg(text)
                   .arg(kCliMaxSpread);
      return std::nullopt;
    }
  }
  Filter filter(colour, spread, destination);
  if (m.hasCaptured(5)) {
    // The scope is set even when the size is unknown, so such a filter leaves here with no points.
    // ParseCliRequest recognises it by that and by the '@' in its text.
    filter.scope = FilterScope::OnlyHere;
    const QStringList points = m.captured(5).split(u';');
    if (points.size() > kMaxFilterPoints) {
      *error = QStringLiteral("bad --filter '%1': %2 points, at most %3").arg(text).arg(points.size()).arg(kMaxFilterPoints);
      return std::nullopt;
    }
    for (const QString& point : points) {
      // The pattern promises one comma in each point, so xy has two parts.
      const QStringList xy = point.split(u',');
      const int x = xy[0].toInt(), y = xy[1].toInt();  // at most nine digits: no overflow
      if (!in.isValid()) continue;
      if (x >= in.width() || y >= in.height()) {
        *error = QStringLiteral("bad --filter '%1': point %2,%3 lies outside IN (%4 x %5)")
                     .arg(text)
                     .arg(x)
                     .arg(y)
                     .arg(in.width())
                     .arg(in.height());
        return std::nullopt;
      }
      // The centre of the pixel as a share of the side: in a photo 100 wide, x 0 gives 0.005 and x
      // 99 gives 0.995. The division cannot meet a zero side, as any point lies outside such a
      // size and was refused just above.
      filter.points.push_back({float((double(x) + 0.5) / in.width()), float((double(y) + 0.5) / in.height())});
    }
  }
  return filter;
}

// IN's size as shown (EXIF turns applied), which --stroke's points refer to; invalid when unreadable.
// Read through the loader's own door, so the check and the decode agree on the turn.
QSize ShownSize(const QString& path) { return ShownPhotoSize(path); }

// The --stroke options, in IN's own pixels with rows from the bottom, as the brush counts them.
struct CliStrokes {
  std::vector<BrushStroke> strokes;
  QSize in;
};

// Every --stroke, and each point checked against IN's size as shown (`in`; invalid: not known yet).
bool ParseCliStrokesAt(const QStringList& texts, QSize in, CliStrokes* out, QString* error,
                       const std::vector<CliBrush>& brushes) {
  // Kept with the strokes because AddCliStrokes must scale by the same size the points were
  // checked and flipped against.
  out->in = in;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const QString& text = texts[i];
    std::optional<BrushStroke> stroke = ParseCliStroke(text, error);
    if (!stroke) return false;
    // Brushes pair with strokes by position; a stroke beyond the end of the list keeps the brush
    // settings BrushStroke starts with.
    if (std::size_t(i) < brushes.size()) {
      stroke->hardness = brushes[std::size_t(i)].hardness;
      stroke->opacity = brushes[std::size_t(i)].opacity;
      stroke->smart = brushes[std::size_t(i)].smart;
    }
    for (PointI& p : stroke->points) {
      // With no size the rows stay counted from the top. AddCliStrokes then drops these strokes,
      // so unflipped points do not reach the recipe.
      if (!in.isValid()) continue;
      if (p.x >= in.width() || p.y >= in.height()) {
        *error = QStringLiteral("bad --stroke '%1': point %2,%3 lies outside IN (%4 x %5)")
                     .arg(text)
                     .arg(p.x)
                     .arg(p.y)
                     .arg(in.width())
                     .arg(in.height());
        return false;
      }
      // Turns rows counted from the top into rows from the bottom: in a photo 100 high, y 0
      // becomes 99 and y 99 becomes 0. It must follow the range check, which tests and quotes the
      // y the user typed.
      p.y = in.height() - 1 - p.y;
    }
    out->strokes.push_back(std::move(*stroke));
  }
  return true;
}

// The strokes into the recipe, relative to IN as shown, which they were given in.
void AddCliStrokes(const CliStrokes& strokes, Recipe& recipe) {
  // With an unknown size nothing is added and the recipe's stroke list stays empty, which
  // ParseCliRequest takes as strokes still pending.
  if (strokes.strokes.empty() || strokes.in.isEmpty()) return;
  recipe.strokes.drawnWidth = strokes.in.width();
  recipe.strokes.drawnHeight = strokes.in.height();
  for (const BrushStroke& s : strokes.strokes)
    recipe.strokes.list.push_back(RelativeStroke(s, strokes.in.width(), strokes.in.height()));
}

bool ParseCliStrokes(const QStringList& texts, const QString& inPath, CliStrokes* out, QString* error,
                     const std::vector<CliBrush>& brushes) {
  // Without strokes IN is not opened for its size.
  if (texts.isEmpty()) return true;
  return ParseCliStrokesAt(texts, ShownSize(inPath), out, error, brushes);
}

}  // namespace

namespace {

// A plain decimal with an optional sign, as --scale and --offset take it: no exponent, "inf" or "nan".
const QString kDecimal = QStringLiteral(R"([+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+))");

std::optional<float> ParseDecimal(const QString& text) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(kDecimal));
  if (!re.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const float v = text.toFloat(&ok);
  // A number with too many digits for a float passes the pattern and is caught here.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// --max-side: a positive integer in plain digits; nullopt otherwise.
std::optional<float> ParseGrey(const QString& text) {
  // Plain decimals, as for a spread: no sign, exponent, "inf" or "nan".
  static const QRegularExpression re(
      QRegularExpression::anchoredPattern(QStringLiteral(R"([0-9]+(?:\.[0-9]*)?|\.[0-9]+)")));
  if (!re.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  // The range is checked as a double, before narrowing: 1.00000001 is refused here, though as a
  // float it would round to 1 and pass.
  const double v = text.toDouble(&ok);
  if (!ok || v < 0. || v > 1.) return std::nullopt;
  return float(v);
}

// Also reads --jobs in ParseApplyMany. Zero passes the pattern and is refused by the lower bound;
// a number past the int range clears ok.
std::optional<int> ParseMaxSide(const QString& text) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
  if (!re.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok || v < 1) return std::nullopt;
  return v;
}

struct FrameSettings {
  FrameDefinitionPtr frame;
  Vec2 offset{0.f, 0.f};
  float scale = 1.f;  // across; up it is scale * H / W, so a frame unit stays square
};

// Refers to the members of Options without copying them, so it must not outlive that object;
// EditRecipe builds it for the length of one call.
struct FrameOptions {
  const QCommandLineOption& frame;
  const QCommandLineOption& offset;
  const QCommandLineOption& scale;
};

// The frame and its settings, checked against the limits the frame screen keeps; nullopt with the
// reason in `error` otherwise.
std::optional<FrameSettings> ParseFrameSettings(const QCommandLineParser& parser, const FrameOptions& o,
                                                QString* error) {
  // parser.value() returns the last of several values, so a repeated option would quietly win over
  // the first. It is refused before any value is read.
  for (const QCommandLineOption* option : {&o.frame, &o.offset, &o.scale}) {
    if (parser.values(*option).size() > 1) {
      *error = QStringLiteral("--%1 given more than once").arg(option->names().constFirst());
      return std::nullopt;
    }
  }
  // Loaded before --frame is looked at, since the message for a missing --frame lists the names
  // too.
  const std::vector<FrameDefinitionPtr> frames = AppFrames();
  if (!parser.isSet(o.frame)) {
    *error = QStringLiteral("frame needs --frame NAME, one of %1").arg(FrameNames(frames));
    return std::nullopt;
  }
  const QString name = parser.value(o.frame);
  const FrameDefinitionPtr found = FindFrame(frames, name);
  if (!found) {
    *error = QStringLiteral("unknown frame '%1': one of %2").arg(name, FrameNames(frames));
    return std::nullopt;
  }
  FrameSettings settings;
  settings.frame = found;
  const QString& frameName = settings.frame->FrameName;

  // Scale comes before offset because the reach of the offset depends on it. Without --scale it
  // stays 1.
  if (parser.isSet(o.scale)) {
    const QString text = parser.value(o.scale);
    const std::optional<float> scale = ParseDecimal(text);
    if (!scale || *scale < kFrameMinScale || *scale > kFrameMaxScale) {
      *error = QStringLiteral("bad --scale '%1': S must be a decimal number from %2 to %3")
                   .arg(text)
                   .arg(kFrameMinScale)
                   .arg(kFrameMaxScale);
      return std::nullopt;
    }
    // A frame that cannot scale still accepts 1, so spelling out the default is no error. The
    // exact comparison works because 1, +1 and 1.0 all parse to exactly 1.
    if (!settings.frame->CanChangeScale && *scale != 1.f) {
      *error = QStringLiteral("frame '%1' does not scale: --scale must be 1").arg(frameName);
      return std::nullopt;
    }
    settings.scale = *scale;
  }

  if (parser.isSet(o.offset)) {
    const QString text = parser.value(o.offset);
    const qsizetype comma = text.indexOf(u',');
    // Splits at the first comma: in 0.1,0.2,0.3 the second part is 0.2,0.3, which is no decimal
    // and fails. With no comma both stay empty, so one message covers each wrong form.
    const std::optional<float> x = comma < 0 ? std::nullopt : ParseDecimal(text.left(comma));
    const std::optional<float> y = comma < 0 ? std::nullopt : ParseDecimal(text.mid(comma + 1));
    if (!x || !y) {
      *error = QStringLiteral("bad --offset '%1': expected X,Y, two decimal numbers").arg(text);
      return std::nullopt;
    }
    // Halving is exact in floats, so "0.225" at scale 0.45 is still in.
    const float reach = kFrameMaxOffset * settings.scale;
    // The bound itself is allowed and shrinks with the scale: at 0.5 an offset may reach half as
    // far as at 1.
    if (std::abs(*x) > reach || std::abs(*y) > reach) {
      *error = QStringLiteral("bad --offset '%1': X and Y must lie within -%2..%2 at scale %3")
                   .arg(text)
                   .arg(reach)
                   .arg(settings.scale);
      return std::nullopt;
    }
    // As with scale, an offset of 0,0 is accepted for a frame that cannot move.
    if (!settings.frame->CanChangeOffset && (*x != 0.f || *y != 0.f)) {
      *error = QStringLiteral("frame '%1' does not move: --offset must be 0,0").arg(frameName);
      return std::nullopt;
    }
    settings.offset = {*x, *y};
  }
  return settings;
}

}  // namespace

// The splash form: a text with =R,G,B is refused. With an invalid size the points are checked for
// form and left out of the result.
std::optional<Filter> ParseCliFilter(const QString& text, QString* error, QSize in) {
  return ParseFilter(text, false, in, error);
}

// The swap form, where =R,G,B is required; points are handled as for splash.
std::optional<Filter> ParseCliSwapFilter(const QString& text, QString* error, QSize in) {
  return ParseFilter(text, true, in, error);
}

// Reads one stroke as typed, with rows from the top; ParseCliStrokesAt checks the points against
// the photo, flips them and sets the brush. From erase:12:5,8;9,8 come mode Erase, size 12 and the
// points 5,8 and 9,8.
std::optional<BrushStroke> ParseCliStroke(const QString& text, QString* error) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(
      QStringLiteral(R"((paint|erase):([0-9]{1,9}):([0-9]{1,9},[0-9]{1,9}(?:;[0-9]{1,9},[0-9]{1,9})*))")));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) {
    *error = QStringLiteral("bad --stroke '%1': expected paint:SIZE:X,Y[;X,Y]... or erase:SIZE:X,Y[;X,Y]...")
                 .arg(text);
    return std::nullopt;
  }
  BrushStroke stroke;
  stroke.mode = m.captured(1) == QLatin1String("paint") ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase;
  // The pattern allows at most nine digits, which fit an int, so toInt() needs no ok flag here or
  // for the points.
  stroke.size = m.captured(2).toInt();
  if (stroke.size < 1 || stroke.size > kCliMaxStrokeSize) {
    *error = QStringLiteral("bad --stroke '%1': SIZE must be 1..%2").arg(text).arg(kCliMaxStrokeSize);
    return std::nullopt;
  }
  for (const QString& point : m.captured(3).split(u';')) {
    const qsizetype comma = point.indexOf(u',');
    stroke.points.push_back({point.left(comma).toInt(), point.mid(comma + 1).toInt()});
  }
  return stroke;
}

namespace {

// Every option of every command, in one parser.
struct Options {
  // The third argument, the value name, is what makes an option take a value; the members without
  // one are flags. The descriptions are empty because the help text comes from CliUsageText().
  QCommandLineOption filter{QStringLiteral("filter"), QString(), QStringLiteral("R,G,B[:SPREAD]")};
  QCommandLineOption stroke{QStringLiteral("stroke"), QString(), QStringLiteral("STROKE")};
  QCommandLineOption brushHardness{QStringLiteral("brush-hardness"), QString(), QStringLiteral("H")};
  QCommandLineOption brushOpacity{QStringLiteral("brush-opacity"), QString(), QStringLiteral("O")};
  QCommandLineOption brushSmart{QStringLiteral("brush-smart")};
  QCommandLineOption mask{QStringLiteral("mask")};
  QCommandLineOption colorRest{QStringLiteral("color-rest")};
  QCommandLineOption grey{QStringLiteral("grey"), QString(), QStringLiteral("G")};
  QCommandLineOption plain{QStringLiteral("plain")};
  QCommandLineOption frame{QStringLiteral("frame"), QString(), QStringLiteral("NAME")};
  QCommandLineOption offset{QStringLiteral("offset"), QString(), QStringLiteral("X,Y")};
  QCommandLineOption scale{QStringLiteral("scale"), QString(), QStringLiteral("S")};
  QCommandLineOption swap{QStringLiteral("swap")};
  QCommandLineOption maxSide{QStringLiteral("max-side"), QString(), QStringLiteral("N")};
  QCommandLineOption saveRecipe{QStringLiteral("save-recipe"), QString(), QStringLiteral("FILE")};
  QCommandLineOption format{QStringLiteral("format"), QString(), QStringLiteral("FORMAT")};
  QCommandLineOption outDir{QStringLiteral("out-dir"), QString(), QStringLiteral("DIR")};
  QCommandLineOption jobs{QStringLiteral("jobs"), QString(), QStringLiteral("N")};
  QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
  QCommandLineParser parser;

  Options() {
    // parse() fails on an option that is not in this list, so a new member has to be added here,
    // and in ForeignBeforeBrush for the commands that do not take it.
    parser.addOptions(
        {filter, stroke, brushHardness, brushOpacity, brushSmart, mask, colorRest, grey, frame, offset, scale, swap,
         maxSide, plain, saveRecipe, format, outDir, jobs, help});
  }
  // The options of the other commands that `command` refuses.
  QList<const QCommandLineOption*> Foreign(const QString& command) const {
    QList<const QCommandLineOption*> refused = ForeignBeforeBrush(command);
    // The brush goes with the strokes.
    if (refused.contains(&stroke)) refused << &brushHardness << &brushOpacity << &brushSmart;
    return refused;
  }
  // An option absent from a command's list is accepted by it, so forgetting one here makes the
  // command take it without a word. As the lists stand, --stroke and --mask are left to splash,
  // --color-rest to the swap command and --swap to frame. The last return serves splash, since
  // ParseCliRequest has turned unknown commands away before.
  QList<const QCommandLineOption*> ForeignBeforeBrush(const QString& command) const {
    if (command == QLatin1String("recipe"))
      return {&filter, &stroke, &mask, &colorRest, &grey, &plain, &frame, &offset, &scale, &swap, &maxSide,
              &saveRecipe, &format, &outDir, &jobs};
    if (command == QLatin1String("apply"))
      return {&filter, &stroke, &mask, &colorRest, &grey, &plain, &frame, &offset, &scale, &swap, &maxSide,
              &saveRecipe};
    if (command == QLatin1String("frame")) return {&filter, &stroke, &mask, &colorRest, &grey, &plain, &outDir, &jobs};
    if (command == QLatin1String("swap")) return {&stroke, &mask, &frame, &offset, &scale, &swap, &outDir, &jobs};
    return {&colorRest, &frame, &offset, &scale, &swap, &outDir, &jobs};
  }
};

// The brush of each --stroke, in order: the --brush-* options given before it.
std::optional<std::vector<CliBrush>> StrokeBrushes(const Options& o, QString* error) {
  const QCommandLineParser& parser = o.parser;
  const QStringList hardness = parser.values(o.brushHardness), opacity = parser.values(o.brushOpacity);
  // optionNames() gives the options in the order typed but without values, and values() gives the
  // values of one option in that same order. These counters join the two, so each must step once
  // per occurrence.
  qsizetype nextHardness = 0, nextOpacity = 0;
  const auto unit = [error](const QString& option, const QString& letter, const QString& text,
                            float* out) -> bool {
    const std::optional<float> v = ParseDecimal(text);
    // ParseDecimal lets a sign through, so -0.2 gets this far and is refused by the lower bound.
    if (!v || !(*v >= 0.f && *v <= 1.f)) {
      *error = QStringLiteral("bad --%1 '%2': %3 must be a number from 0 to 1").arg(option, text, letter);
      return false;
    }
    *out = *v;
    return true;
  };
  // The running brush carries over from stroke to stroke. With --brush-hardness 0.2 --stroke A
  // --brush-opacity 0.5 --stroke B, A has hardness 0.2 and the default opacity, and B has hardness
  // 0.2 and opacity 0.5.
  CliBrush now;
  std::vector<CliBrush> brushes;
  for (const QString& name : parser.optionNames()) {
    if (name == QLatin1String("brush-hardness")) {
      if (!unit(name, QStringLiteral("H"), hardness.value(nextHardness++), &now.hardness)) return std::nullopt;
    } else if (name == QLatin1String("brush-opacity")) {
      if (!unit(name, QStringLiteral("O"), opacity.value(nextOpacity++), &now.opacity)) return std::nullopt;
    } else if (name == QLatin1String("brush-smart")) {
      // No option turns it off again, so it holds for each later stroke.
      now.smart = true;
    } else if (name == QLatin1String("stroke")) {
      // Stores a copy, so brush options given later do not alter the strokes before them.
      brushes.push_back(now);
    }
  }
  return brushes;
}

// The edit splash, swap or frame makes, from the options; nullopt with the reason in `error`.
std::optional<Recipe> EditRecipe(const Options& o, const QString& command, const QString& inPath, QString* error) {
  const QCommandLineParser& parser = o.parser;
  const bool swapping = command == QLatin1String("swap");
  const bool framing = command == QLatin1String("frame");
  Recipe recipe;
  // The last case is splash: apply and recipe have left ParseCliRequest before it calls this.
  recipe.mode = framing ? RecipeMode::Frame : swapping ? RecipeMode::Swap : RecipeMode::Splash;
  if (parser.isSet(o.maxSide)) {
    const QStringList values = parser.values(o.maxSide);
    // The comma operator stores the message first and then returns nullopt; the same form recurs
    // below.
    if (values.size() > 1) return *error = QStringLiteral("--max-side given more than once"), std::nullopt;
    const std::optional<int> side = ParseMaxSide(values.constFirst());
    if (!side)
      return *error = QStringLiteral("bad --max-side '%1': N must be an integer from 1").arg(values.constFirst()),
             std::nullopt;
    recipe.maxSide = *side;
  }
  if (framing) {
    const std::optional<FrameSettings> settings = ParseFrameSettings(parser, {o.frame, o.offset, o.scale}, error);
    if (!settings) return std::nullopt;
    // Stores the frame's own name, even when the user typed its picture id or another case.
    recipe.frame = {settings->frame->FrameName.toStdString(), settings->offset, settings->scale, parser.isSet(o.swap)};
    recipe.cleanEdges = false;
  } else {
    const QStringList filterTexts = parser.values(o.filter);
    // Counted before parsing, so too many filters fail without opening IN for their points. No
    // filter at all passes here.
    if (filterTexts.size() > MAX_COLORS)
      return *error = QStringLiteral("%1 filters given, at most %2").arg(filterTexts.size()).arg(MAX_COLORS),
             std::nullopt;
    for (const QString& text : filterTexts) {
      // The size is asked for when the text holds '@', so other filters parse without opening IN.
      // One filter is pushed per text, in the order given, and the pending indexes in
      // ParseCliRequest rely on that.
      std::optional<Filter> filter =
          ParseFilter(text, swapping, text.contains(u'@') ? ShownSize(inPath) : QSize(), error);
      if (!filter) return std::nullopt;
      recipe.filters.push_back(*filter);
    }
    recipe.cleanEdges = !parser.isSet(o.plain);
    // Splash refuses --color-rest before this point, so the flag is true there and swap alone can
    // clear it.
    recipe.blackAndWhite = !parser.isSet(o.colorRest);
    if (parser.isSet(o.grey)) {
      const QStringList values = parser.values(o.grey);
      if (values.size() > 1) return *error = QStringLiteral("--grey given more than once"), std::nullopt;
      if (!recipe.blackAndWhite)
        return *error = QStringLiteral("--grey with --color-rest: nothing goes grey"), std::nullopt;
      const std::optional<float> grey = ParseGrey(values.constFirst());
      if (!grey)
        return *error = QStringLiteral("bad --grey '%1': G must be a number from 0 to 1").arg(values.constFirst()),
               std::nullopt;
      recipe.grey = *grey;
    }
    recipe.alphaMask = !swapping && parser.isSet(o.mask);
  }
  // Brushes come first because the strokes take theirs by position. For frame and swap both lists
  // are empty, as --stroke and --brush-* were refused earlier, so these steps add nothing.
  const std::optional<std::vector<CliBrush>> brushes = StrokeBrushes(o, error);
  if (!brushes) return std::nullopt;
  CliStrokes strokes;
  if (!ParseCliStrokes(parser.values(o.stroke), inPath, &strokes, error, *brushes)) return std::nullopt;
  // Where IN's size is known only once it is decoded (HEIC and AVIF, whose bytes no reader sees
  // before the decode helper; or an unreadable IN, which fails at its load) the runner places them.
  AddCliStrokes(strokes, recipe);
  return recipe;
}

// recipe FILE: the one positional argument.
std::optional<CliRequest> ParseRecipeCommand(const QStringList& positional, QTextStream& err, int& status) {
  // Set to failure first so that each early return carries it; it becomes kCliOk once the request
  // is complete.
  status = kCliUsage;
  // The command word counts as well, so recipe FILE makes two.
  if (positional.size() < 2) return Usage(err, QStringLiteral("recipe needs FILE")), std::nullopt;
  if (positional.size() > 2)
    return Usage(err, QStringLiteral("unexpected argument '%1'").arg(positional[2])), std::nullopt;
  CliRequest r;
  r.command = positional[0];
  r.inPath = positional[1];
  status = kCliOk;
  return r;
}

// apply RECIPE IN... --out-dir DIR [--jobs N] [--format png|jpeg].
std::optional<CliRequest> ParseApplyMany(const Options& o, const QStringList& positional, QTextStream& err,
                                         int& status) {
  status = kCliUsage;
  // An empty result means the option was repeated and the message is already printed. An option
  // with no value found gives an empty string inside the result instead, which the caller judges.
  const auto single = [&](const QCommandLineOption& option) -> std::optional<QString> {
    const QStringList values = o.parser.values(option);
    if (values.size() > 1) {
      Usage(err, QStringLiteral("--%1 given more than once").arg(option.names().constFirst()));
      return std::nullopt;
    }
    return values.value(0);
  };
  if (positional.size() < 3) return Usage(err, QStringLiteral("apply needs RECIPE and at least one IN")), std::nullopt;
  CliRequest r;
  r.command = positional[0];
  r.recipePath = positional[1];
  // Each argument after RECIPE is an IN. This form has no OUT, so a path meant as one would be
  // taken for a photo.
  r.inPaths = positional.mid(2);
  const std::optional<QString> dir = single(o.outDir);
  if (!dir) return std::nullopt;
  // Reached with --out-dir= and nothing after it, as the option itself is known to be set.
  if (dir->isEmpty()) return Usage(err, QStringLiteral("--out-dir needs a folder")), std::nullopt;
  r.outDir = *dir;
  if (o.parser.isSet(o.jobs)) {
    const std::optional<QString> jobs = single(o.jobs);
    if (!jobs) return std::nullopt;
    const std::optional<int> n = ParseMaxSide(*jobs);  // an integer from 1
    if (!n || *n > kCliMaxJobs)
      return Usage(err, QStringLiteral("bad --jobs '%1': N must be an integer from 1 to %2").arg(*jobs).arg(kCliMaxJobs)),
             std::nullopt;
    r.jobs = *n;
  }
  if (o.parser.isSet(o.format)) {
    const std::optional<QString> format = single(o.format);
    if (!format) return std::nullopt;
    if (*format != u"png" && *format != u"jpeg")
      return Usage(err, QStringLiteral("bad --format '%1': png or jpeg").arg(*format)), std::nullopt;
    // Kept as text; r.jpeg is not set on this path, as there is no OUT whose suffix could decide
    // it.
    r.format = *format;
  }
  status = kCliOk;
  return r;
}

}  // namespace

std::optional<CliRequest> ParseCliRequest(const QStringList& args, QTextStream& out, QTextStream& err, int& status) {
  // Usage() prints and returns its code, then this stores the code and yields the empty result.
  // The recipe and --out-dir functions write status themselves; a request returned further down
  // leaves it as the caller set it, so success there shows in the returned value.
  const auto stop = [&status](int code) {
    status = code;
    return std::nullopt;
  };
  Options o;
  // The parser expects the program name first.
  if (!o.parser.parse(QStringList{QStringLiteral("halvane-cli")} + args)) {
    QString error = o.parser.errorText();
    // Drops the full stop of Qt's message, which would otherwise stand before the hint that
    // Usage() adds.
    if (error.endsWith(u'.')) error.chop(1);
    return stop(Usage(err, error));
  }
  // Comes after parse(), so a wrong option wins over --help, and before the command is looked for,
  // so --help works alone. The text goes to `out` with kCliOk, as it is no failure.
  if (o.parser.isSet(o.help)) {
    out << CliUsageText() << Qt::flush;
    return stop(kCliOk);
  }

  const QStringList positional = o.parser.positionalArguments();
  if (positional.isEmpty()) return stop(Usage(err, QStringLiteral("no command given")));
  const QString& command = positional[0];
  const bool applying = command == QLatin1String("apply");
  if (!applying && command != QLatin1String("swap") && command != QLatin1String("frame") &&
      command != QLatin1String("splash") && command != QLatin1String("recipe"))
    return stop(Usage(err, QStringLiteral("unknown command '%1'").arg(command)));
  // A foreign option is an error and not ignored. The message names the first match in the order
  // of the refusing list, which may not be the first one typed.
  for (const QCommandLineOption* option : o.Foreign(command))
    if (o.parser.isSet(*option))
      return stop(Usage(err, QStringLiteral("%1 takes no --%2").arg(command, option->names().constFirst())));
  if (command == QLatin1String("recipe")) return ParseRecipeCommand(positional, err, status);
  if (applying && o.parser.isSet(o.outDir)) return ParseApplyMany(o, positional, err, status);
  // Of the commands that get this far, apply alone can still have --jobs set; the loop above
  // refused it for the others.
  if (o.parser.isSet(o.jobs)) return stop(Usage(err, QStringLiteral("--jobs needs --out-dir")));
  // Counts the command word too: apply RECIPE IN OUT is 4 and splash IN OUT is 3. That makes
  // positional[files] the first argument too many.
  const qsizetype files = applying ? 4 : 3;
  if (positional.size() < files)
    return stop(Usage(err, applying ? QStringLiteral("apply needs RECIPE, IN and OUT")
                                    : QStringLiteral("%1 needs IN and OUT").arg(command)));
  if (positional.size() > files)
    return stop(Usage(err, QStringLiteral("unexpected argument '%1'").arg(positional[files])));

  CliRequest r;
  r.command = command;
  if (applying) {
    r.recipePath = positional[1];
    r.inPath = positional[2];
    r.outPath = positional[3];
  } else {
    r.inPath = positional[1];
    r.outPath = positional[2];
  }
  // The suffix of OUT decides unless --format is given: --format png with an OUT of a.jpg ends
  // with jpeg false.
  r.jpeg = IsJpegPath(r.outPath);
  if (o.parser.isSet(o.format)) {
    const QStringList values = o.parser.values(o.format);
    if (values.size() > 1) return stop(Usage(err, QStringLiteral("--format given more than once")));
    if (values.constFirst() != u"png" && values.constFirst() != u"jpeg")
      return stop(Usage(err, QStringLiteral("bad --format '%1': png or jpeg").arg(values.constFirst())));
    r.jpeg = values.constFirst() == u"jpeg";
  }
  // For apply the recipe is not read here: its path goes on in the request and r.recipe stays as
  // constructed. The options handled below were refused for this command.
  if (applying) return r;
  if (o.parser.isSet(o.saveRecipe)) {
    const QStringList values = o.parser.values(o.saveRecipe);
    if (values.size() > 1) return stop(Usage(err, QStringLiteral("--save-recipe given more than once")));
    r.saveRecipePath = values.constFirst();
  }
  QString error;
  std::optional<Recipe> recipe = EditRecipe(o, command, r.inPath, &error);
  if (!recipe) return stop(Usage(err, error));
  r.recipe = std::move(*recipe);
  // The list is empty either because no --stroke was given, and then the pending texts are empty
  // too, or because IN's size could not be read.
  if (r.recipe.strokes.list.empty()) {
    r.pendingStrokes = o.parser.values(o.stroke);
    // EditRecipe has already parsed these same options without error, so the empty fallback is not
    // expected to be used.
    r.pendingBrushes = StrokeBrushes(o, &error).value_or(std::vector<CliBrush>{});
  }
  // A filter with points and none placed waits for IN's size, as the strokes do.
  const QStringList filterTexts = o.parser.values(o.filter);
  // Filter i was made from text i. If the second of two filters alone has points and the size is
  // unknown, the pending list holds one pair, index 1 with its text.
  for (qsizetype i = 0; i < filterTexts.size() && std::size_t(i) < r.recipe.filters.size(); ++i)
    if (filterTexts[i].contains(u'@') && r.recipe.filters[std::size_t(i)].points.empty())
      r.pendingFilterPoints.push_back({std::size_t(i), filterTexts[i]});
  return r;
}

// Parses each pending text again with the real size and replaces the whole filter, so changes made
// to it in between are lost. An index past the recipe's filters is skipped. It stops at the first
// failure with the reason in `error`, and filters placed before that stay replaced.
bool PlaceCliFilterPoints(const std::vector<std::pair<std::size_t, QString>>& pending, QSize shown, Recipe& recipe,
                          QString* error) {
  for (const auto& [index, text] : pending) {
    if (index >= recipe.filters.size()) continue;
    std::optional<Filter> filter = ParseFilter(text, recipe.mode == RecipeMode::Swap, shown, error);
    if (!filter) return false;
    recipe.filters[index] = std::move(*filter);
  }
  return true;
}

// All strokes are parsed before the recipe is touched, so a failure leaves it unchanged. They are
// appended to the strokes already in the list. With an invalid size, well-formed strokes return
// true but none is added.
bool PlaceCliStrokes(const QStringList& texts, QSize shown, Recipe& recipe, QString* error,
                     const std::vector<CliBrush>& brushes) {
  CliStrokes strokes;
  if (!ParseCliStrokesAt(texts, shown, &strokes, error, brushes)) return false;
  AddCliStrokes(strokes, recipe);
  return true;
}

}  // namespace halvane
