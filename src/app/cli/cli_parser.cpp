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

// %1: the app's frames, wrapped to the description's column.
const char kUsage[] =
    R"(Usage: halvane-cli splash IN OUT [--filter R,G,B[:SPREAD][@X,Y...]]... [--stroke STROKE]... [--mask]
                         [--plain] [--max-side N]
       halvane-cli swap IN OUT [--filter R,G,B[:SPREAD][@X,Y...]=R,G,B]... [--color-rest] [--plain]
                       [--max-side N]
       halvane-cli frame IN OUT --frame NAME [--offset X,Y] [--scale S] [--swap] [--max-side N]
       halvane-cli apply RECIPE IN OUT
       halvane-cli apply RECIPE IN... --out-dir DIR [--jobs N]
       halvane-cli recipe FILE
Every command that writes takes [--format png|jpeg]; splash, swap and frame take [--save-recipe FILE]
too.

splash keeps the colours of IN that a filter matches and turns the rest grey; swap turns the
colours a filter matches into its destination colour, keeping their shading, and the rest grey;
frame lays one of the app's frames over IN: IN in colour inside the frame, grey outside.
apply makes the edit a recipe file holds (one of the three, as --save-recipe wrote it or as the
app would save it, but without the app's logo; the format is in docs/recipe.md), with --out-dir
over every IN, several at once. All write OUT as PNG, or as the app saves a JPEG when OUT ends in
.jpg or .jpeg; every JPEG carries its recipe in its XMP. recipe prints the recipe a saved JPEG
carries.

  IN                      picture to read, a regular file in a photo format (JPEG, PNG, HEIC,
                          AVIF, WebP, TIFF, BMP, GIF, TGA or PBM, PGM and PPM) told by its
                          content, turned upright, in sRGB, at its full size; one of more than
                          50 megapixels, a file cut short and a FIFO or device are refused
  OUT                     picture to write: a .jpg or .jpeg name gets the app's JPEG (quality
                          100, no chroma subsampling, upright, IN's date and camera kept, its
                          location left out), any other a PNG; written through a temporary
                          file beside it: an existing file you may write is replaced only
                          when all went well, a symbolic link to a file is written through
                          (the link stays); OUT may not be IN (by any path or link), nor a
                          folder, FIFO, device, read-only file or a link to any of them;
                          - writes to standard output
  --format png|jpeg       OUT's format whatever its name; PNG for - when left out
  --filter R,G,B[:SPREAD][@X,Y[;X,Y]...]
                          splash: a colour to keep: R, G and B are integers 0..255, SPREAD a
                          decimal number in (0, 1], 0.2 when left out; at most 25 filters.
                          With '@' only the regions of the colour connected to the points
                          (at most 64; in IN's pixels from its top-left pixel, X to the right
                          and Y down, inside IN, as for --stroke; quote it for the shell);
                          without, the colour everywhere
  --filter R,G,B[:SPREAD][@X,Y[;X,Y]...]=R,G,B
                          swap: a colour to change, as for splash (its points before the
                          '='), and after '=' the colour it becomes; at most 25 filters,
                          the first that matches wins
  --stroke paint|erase:SIZE:X,Y[;X,Y]...
                          splash: a stroke of the manual brush over the bake, in the order
                          given: paint brings the colour back, erase greys it again. SIZE
                          is the brush's diameter, X,Y its centre at each point (a disc a
                          point, nothing drawn between them; a point more than 200 pixels
                          from the last one kept is skipped, as in the app), all in IN's
                          pixels with the origin at IN's top-left pixel, X to the right and
                          Y down; SIZE 1..1000, points inside IN; quote it for the shell
  --mask                  splash: write IN with the bake in its alpha (0 where a filter
                          matched or a stroke painted) instead of the grey-and-colour picture
  --plain                 splash, swap: the bare match rule: a pixel is in colour or grey, with
                          no soft edge and no clean-up. Without it, as in the app, the edge
                          ramps near each filter's spread, small grey holes in the kept colour
                          are filled, small specks of colour with no strong match are dropped,
                          and the edge follows IN's own edges
  --color-rest            swap: leave the colours no filter matches as they are, not grey
  --frame NAME            %1
  --scale S               frame: how many frame widths span IN's width, a decimal number
                          0.45..2, 1 when left out; the frame keeps its shape on any IN
  --offset X,Y            frame: the point of the frame (0..1 across and up) at IN's
                          bottom-left corner; decimal numbers each within half of S either
                          way, 0,0 when left out
  --swap                  frame: IN grey inside the frame and in colour outside it
  --max-side N            IN scaled down, aspect kept, so that its longer side is at most N
                          pixels (an integer from 1); full size when left out
  --save-recipe FILE      splash, swap, frame: also write the edit as a recipe file, which
                          apply makes again (the same pixels from the same IN); written as OUT
                          is, and after it; FILE may not be IN or OUT
  RECIPE                  apply: the recipe file to read, or a JPEG the app or halvane-cli
                          saved, whose recipe is taken; one that is damaged or of a newer
                          version, or a JPEG without a recipe, is refused, with what is wrong
                          in one line
  --out-dir DIR           apply: every IN written into DIR (which must exist) under its own
                          name, as a PNG (a JPEG IN or --format jpeg: as a JPEG, .jpg); never
                          over an IN, nor over the output of an earlier IN of the same name;
                          an existing file is replaced as OUT is. An IN that cannot be done is
                          said in one line and the others are done all the same. A progress
                          line on a terminal, else one line a photo on standard output
  --jobs N                apply --out-dir: photos at once, 1..64; by default one a usable CPU,
                          fewer when the photos would not fit in the memory available
  FILE                    recipe: the JPEG whose recipe to print (its JSON, docs/recipe.md); a
                          picture without one is one line and status 1
  -h, --help              print this and exit
  --                      what follows is IN and OUT, even when it starts with '-'

A frame the app does not let you scale or move takes only --scale 1 or --offset 0,0.
Exit status: 0 done, 1 IN or RECIPE unreadable, refused or too large, or OUT (or FILE) unwritable
or refused (with --out-dir: any IN not done), 2 bad arguments.
)";

// Plain decimals only: no sign, exponent, "inf" or "nan", which toFloat() would take. Anchored
// whole, as "$" alone would let a final newline through.
const QRegularExpression& FilterPattern() {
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
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == u"jpg" || suffix == u"jpeg";
}

int CliFail(QTextStream& err, int status, const QString& message) {
  QString line;
  for (const QChar c : PathForMessage(message)) {
    if (c.category() == QChar::Other_Control)
      line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      line += c;
  }
  err << "halvane-cli: " << line << Qt::endl;
  return status;
}

namespace {

int Usage(QTextStream& err, const QString& message) {
  return CliFail(err, kCliUsage, message + QStringLiteral(" (see --help)"));
}

// Integers 0..255 from captures first .. first + 2.
bool CapturedRgb(const QRegularExpressionMatch& m, int first, Color* colour) {
  std::uint8_t rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const int v = m.captured(first + i).toInt(&ok);
    if (!ok || v > 255) return false;
    rgb[i] = static_cast<std::uint8_t>(v);
  }
  *colour = {Color::FromByte(rgb[0]), Color::FromByte(rgb[1]), Color::FromByte(rgb[2]), 1.f};
  return true;
}

// With '@' the filter applies only at its points, given in IN's pixels from the top-left (IN is
// `in` as shown) and held relative to it; an unknown `in` (IN unreadable) leaves them to the load.
std::optional<Filter> ParseFilter(const QString& text, bool withDestination, QSize in, QString* error) {
  const QRegularExpressionMatch m = FilterPattern().match(text);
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
    filter.scope = FilterScope::OnlyHere;
    const QStringList points = m.captured(5).split(u';');
    if (points.size() > kMaxFilterPoints) {
      *error = QStringLiteral("bad --filter '%1': %2 points, at most %3").arg(text).arg(points.size()).arg(kMaxFilterPoints);
      return std::nullopt;
    }
    for (const QString& point : points) {
      const QStringList xy = point.split(u',');
      const int x = xy[0].toInt(), y = xy[1].toInt();  // at most nine digits: no overflow
      // A HEIC or AVIF tells its size only once the decode helper has read it (and an unreadable IN
      // none): points that cannot be placed are refused rather than kept nowhere.
      if (!in.isValid()) {
        *error = QStringLiteral("bad --filter '%1': IN's size is not known before it is decoded (a HEIC or AVIF "
                                "file, or one that cannot be read), so its points cannot be placed")
                     .arg(text);
        return std::nullopt;
      }
      if (x >= in.width() || y >= in.height()) {
        *error = QStringLiteral("bad --filter '%1': point %2,%3 lies outside IN (%4 x %5)")
                     .arg(text)
                     .arg(x)
                     .arg(y)
                     .arg(in.width())
                     .arg(in.height());
        return std::nullopt;
      }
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
bool ParseCliStrokesAt(const QStringList& texts, QSize in, CliStrokes* out, QString* error) {
  out->in = in;
  for (const QString& text : texts) {
    std::optional<BrushStroke> stroke = ParseCliStroke(text, error);
    if (!stroke) return false;
    for (PointI& p : stroke->points) {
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
      p.y = in.height() - 1 - p.y;
    }
    out->strokes.push_back(std::move(*stroke));
  }
  return true;
}

// The strokes into the recipe, relative to IN as shown, which they were given in.
void AddCliStrokes(const CliStrokes& strokes, Recipe& recipe) {
  if (strokes.strokes.empty() || strokes.in.isEmpty()) return;
  recipe.strokes.drawnWidth = strokes.in.width();
  recipe.strokes.drawnHeight = strokes.in.height();
  for (const BrushStroke& s : strokes.strokes)
    recipe.strokes.list.push_back(RelativeStroke(s, strokes.in.width(), strokes.in.height()));
}

bool ParseCliStrokes(const QStringList& texts, const QString& inPath, CliStrokes* out, QString* error) {
  if (texts.isEmpty()) return true;
  return ParseCliStrokesAt(texts, ShownSize(inPath), out, error);
}

// `text` broken into lines at most `width` wide after the first, the later ones indented by `indent`.
QString Wrapped(const QString& text, int indent, int width) {
  QString wrapped, line;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
      wrapped += line + u'\n' + QString(indent, u' ');
      line.clear();
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  return wrapped + line;
}

}  // namespace

QString CliUsageText() {
  const QString frame =
      QStringLiteral("frame: the frame to lay over, by its name or picture id in any case: ") +
      FrameNames(AppFrames());
  return QString::fromLatin1(kUsage).arg(Wrapped(frame, 26, 94));
}

namespace {

// A plain decimal with an optional sign, as --scale and --offset take it: no exponent, "inf" or "nan".
const QString kDecimal = QStringLiteral(R"([+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+))");

std::optional<float> ParseDecimal(const QString& text) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(kDecimal));
  if (!re.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const float v = text.toFloat(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// --max-side: a positive integer in plain digits; nullopt otherwise.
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

struct FrameOptions {
  const QCommandLineOption& frame;
  const QCommandLineOption& offset;
  const QCommandLineOption& scale;
};

// The frame and its settings, checked against the limits the frame screen keeps; nullopt with the
// reason in `error` otherwise.
std::optional<FrameSettings> ParseFrameSettings(const QCommandLineParser& parser, const FrameOptions& o,
                                                QString* error) {
  for (const QCommandLineOption* option : {&o.frame, &o.offset, &o.scale}) {
    if (parser.values(*option).size() > 1) {
      *error = QStringLiteral("--%1 given more than once").arg(option->names().constFirst());
      return std::nullopt;
    }
  }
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
    if (!settings.frame->CanChangeScale && *scale != 1.f) {
      *error = QStringLiteral("frame '%1' does not scale: --scale must be 1").arg(frameName);
      return std::nullopt;
    }
    settings.scale = *scale;
  }

  if (parser.isSet(o.offset)) {
    const QString text = parser.value(o.offset);
    const qsizetype comma = text.indexOf(u',');
    const std::optional<float> x = comma < 0 ? std::nullopt : ParseDecimal(text.left(comma));
    const std::optional<float> y = comma < 0 ? std::nullopt : ParseDecimal(text.mid(comma + 1));
    if (!x || !y) {
      *error = QStringLiteral("bad --offset '%1': expected X,Y, two decimal numbers").arg(text);
      return std::nullopt;
    }
    // Halving is exact in floats, so "0.225" at scale 0.45 is still in.
    const float reach = kFrameMaxOffset * settings.scale;
    if (std::abs(*x) > reach || std::abs(*y) > reach) {
      *error = QStringLiteral("bad --offset '%1': X and Y must lie within -%2..%2 at scale %3")
                   .arg(text)
                   .arg(reach)
                   .arg(settings.scale);
      return std::nullopt;
    }
    if (!settings.frame->CanChangeOffset && (*x != 0.f || *y != 0.f)) {
      *error = QStringLiteral("frame '%1' does not move: --offset must be 0,0").arg(frameName);
      return std::nullopt;
    }
    settings.offset = {*x, *y};
  }
  return settings;
}

}  // namespace

std::optional<Filter> ParseCliFilter(const QString& text, QString* error, QSize in) {
  return ParseFilter(text, false, in, error);
}

std::optional<Filter> ParseCliSwapFilter(const QString& text, QString* error, QSize in) {
  return ParseFilter(text, true, in, error);
}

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
  QCommandLineOption filter{QStringLiteral("filter"), QString(), QStringLiteral("R,G,B[:SPREAD]")};
  QCommandLineOption stroke{QStringLiteral("stroke"), QString(), QStringLiteral("STROKE")};
  QCommandLineOption mask{QStringLiteral("mask")};
  QCommandLineOption colorRest{QStringLiteral("color-rest")};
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
    parser.addOptions(
        {filter, stroke, mask, colorRest, frame, offset, scale, swap, maxSide, plain, saveRecipe, format, outDir, jobs, help});
  }
  // The options of the other commands that `command` refuses.
  QList<const QCommandLineOption*> Foreign(const QString& command) const {
    if (command == QLatin1String("recipe"))
      return {&filter, &stroke, &mask, &colorRest, &plain, &frame, &offset, &scale, &swap, &maxSide, &saveRecipe,
              &format, &outDir, &jobs};
    if (command == QLatin1String("apply"))
      return {&filter, &stroke, &mask, &colorRest, &plain, &frame, &offset, &scale, &swap, &maxSide, &saveRecipe};
    if (command == QLatin1String("frame")) return {&filter, &stroke, &mask, &colorRest, &plain, &outDir, &jobs};
    if (command == QLatin1String("swap")) return {&stroke, &mask, &frame, &offset, &scale, &swap, &outDir, &jobs};
    return {&colorRest, &frame, &offset, &scale, &swap, &outDir, &jobs};
  }
};

// The edit splash, swap or frame makes, from the options; nullopt with the reason in `error`.
std::optional<Recipe> EditRecipe(const Options& o, const QString& command, const QString& inPath, QString* error) {
  const QCommandLineParser& parser = o.parser;
  const bool swapping = command == QLatin1String("swap");
  const bool framing = command == QLatin1String("frame");
  Recipe recipe;
  recipe.mode = framing ? RecipeMode::Frame : swapping ? RecipeMode::Swap : RecipeMode::Splash;
  if (parser.isSet(o.maxSide)) {
    const QStringList values = parser.values(o.maxSide);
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
    recipe.frame = {settings->frame->FrameName.toStdString(), settings->offset, settings->scale, parser.isSet(o.swap)};
    recipe.cleanEdges = false;
  } else {
    const QStringList filterTexts = parser.values(o.filter);
    if (filterTexts.size() > MAX_COLORS)
      return *error = QStringLiteral("%1 filters given, at most %2").arg(filterTexts.size()).arg(MAX_COLORS),
             std::nullopt;
    for (const QString& text : filterTexts) {
      std::optional<Filter> filter =
          ParseFilter(text, swapping, text.contains(u'@') ? ShownSize(inPath) : QSize(), error);
      if (!filter) return std::nullopt;
      recipe.filters.push_back(*filter);
    }
    recipe.cleanEdges = !parser.isSet(o.plain);
    recipe.blackAndWhite = !parser.isSet(o.colorRest);
    recipe.alphaMask = !swapping && parser.isSet(o.mask);
  }
  CliStrokes strokes;
  if (!ParseCliStrokes(parser.values(o.stroke), inPath, &strokes, error)) return std::nullopt;
  // Where IN's size is known only once it is decoded (HEIC and AVIF, whose bytes no reader sees
  // before the decode helper; or an unreadable IN, which fails at its load) the runner places them.
  AddCliStrokes(strokes, recipe);
  return recipe;
}

// recipe FILE: the one positional argument.
std::optional<CliRequest> ParseRecipeCommand(const QStringList& positional, QTextStream& err, int& status) {
  status = kCliUsage;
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
  r.inPaths = positional.mid(2);
  const std::optional<QString> dir = single(o.outDir);
  if (!dir) return std::nullopt;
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
    r.format = *format;
  }
  status = kCliOk;
  return r;
}

}  // namespace

std::optional<CliRequest> ParseCliRequest(const QStringList& args, QTextStream& out, QTextStream& err, int& status) {
  const auto stop = [&status](int code) {
    status = code;
    return std::nullopt;
  };
  Options o;
  // The parser expects the program name first.
  if (!o.parser.parse(QStringList{QStringLiteral("halvane-cli")} + args)) {
    QString error = o.parser.errorText();
    if (error.endsWith(u'.')) error.chop(1);
    return stop(Usage(err, error));
  }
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
  for (const QCommandLineOption* option : o.Foreign(command))
    if (o.parser.isSet(*option))
      return stop(Usage(err, QStringLiteral("%1 takes no --%2").arg(command, option->names().constFirst())));
  if (command == QLatin1String("recipe")) return ParseRecipeCommand(positional, err, status);
  if (applying && o.parser.isSet(o.outDir)) return ParseApplyMany(o, positional, err, status);
  if (o.parser.isSet(o.jobs)) return stop(Usage(err, QStringLiteral("--jobs needs --out-dir")));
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
  r.jpeg = IsJpegPath(r.outPath);
  if (o.parser.isSet(o.format)) {
    const QStringList values = o.parser.values(o.format);
    if (values.size() > 1) return stop(Usage(err, QStringLiteral("--format given more than once")));
    if (values.constFirst() != u"png" && values.constFirst() != u"jpeg")
      return stop(Usage(err, QStringLiteral("bad --format '%1': png or jpeg").arg(values.constFirst())));
    r.jpeg = values.constFirst() == u"jpeg";
  }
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
  if (r.recipe.strokes.list.empty()) r.pendingStrokes = o.parser.values(o.stroke);
  return r;
}

bool PlaceCliStrokes(const QStringList& texts, QSize shown, Recipe& recipe, QString* error) {
  CliStrokes strokes;
  if (!ParseCliStrokesAt(texts, shown, &strokes, error)) return false;
  AddCliStrokes(strokes, recipe);
  return true;
}

}  // namespace halvane
