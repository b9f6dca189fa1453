/*
 * Turns a command line into one edited picture: the arguments become a checked request, IN is
 * decoded, one of three renderers (splash, swap, frame) makes the picture, and OUT's suffix picks
 * the JPEG or the PNG writer. A real run and a check of the arguments go through the same parsing,
 * so both accept the same command lines. Parsers fail with an empty result and a reason in
 * `error`; writers and size checks return the reason, empty when there is none. Refusals of OUT
 * and of an oversized IN come before the decode, and writing starts only once the picture is
 * complete.
 */
#include "app/splash_cli.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <cmath>

#include "app/cli_output.h"
#include "app/png_encode.h"
#include "core/brush_stroke.h"
#include "core/frame_reference.h"
#include "core/splash_bake.h"
#include "core/mask_cleanup.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "platform/jpeg_codec.h"
#include "platform/qt_image_loader.h"
#include "studios/frame_definition.h"

namespace halvane {

namespace {

// %1: the app's frames, wrapped to the description's column.
const char kUsage[] =
    R"(Usage: halvane-cli splash IN OUT [--filter R,G,B[:SPREAD]]... [--stroke STROKE]... [--mask] [--plain]
                         [--max-side N]
       halvane-cli swap IN OUT [--filter R,G,B[:SPREAD]=R,G,B]... [--color-rest] [--plain] [--max-side N]
       halvane-cli frame IN OUT --frame NAME [--offset X,Y] [--scale S] [--swap] [--max-side N]

splash keeps the colours of IN that a filter matches and turns the rest grey; swap turns the
colours a filter matches into its destination colour, keeping their shading, and the rest grey;
frame lays one of the app's frames over IN: IN in colour inside the frame, grey outside.
All write OUT as PNG, or as the app saves a JPEG when OUT ends in .jpg or .jpeg.

  IN                      picture to read (PNG, JPEG, ...), turned upright by its EXIF
                          orientation, at its full size; one of more than 50 megapixels is
                          refused
  OUT                     picture to write: a .jpg or .jpeg name gets the app's JPEG (quality
                          100, no chroma subsampling, upright, IN's date and camera kept, its
                          location left out), any other a PNG; written through a temporary
                          file beside it: an existing file you may write is replaced only
                          when all went well, a symbolic link is replaced itself (its target
                          is left alone); OUT may not be IN (by any path or link), nor a
                          folder, FIFO or device
  --filter R,G,B[:SPREAD] splash: a colour to keep: R, G and B are integers 0..255, SPREAD a
                          decimal number in (0, 1], 0.2 when left out; at most 25 filters
  --filter R,G,B[:SPREAD]=R,G,B
                          swap: a colour to change, as for splash, and after '=' the colour
                          it becomes; at most 25 filters, the first that matches wins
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
  -h, --help              print this and exit
  --                      what follows is IN and OUT, even when it starts with '-'

A frame the app does not let you scale or move takes only --scale 1 or --offset 0,0.
Exit status: 0 done, 1 IN unreadable or too large, or OUT unwritable or refused, 2 bad arguments.
)";

// Plain decimals only: no sign, exponent, "inf" or "nan", which toFloat() would take. Anchored
// whole, as "$" alone would let a final newline through.
const QRegularExpression& FilterPattern() {
  // Captures 1 to 3 are the colour, 4 the spread, 5 to 7 the destination. "255,0,0:0.3=0,0,255"
  // captures "0.3" as 4 and "0" as 5; "255,0,0" leaves 4 and 5 unset, which ParseFilter tests with
  // hasCaptured().
  static const QRegularExpression re(QRegularExpression::anchoredPattern(
      QStringLiteral(R"(([0-9]+),([0-9]+),([0-9]+)(?::([0-9]+(?:\.[0-9]*)?|\.[0-9]+))?)"
                     R"((?:=([0-9]+),([0-9]+),([0-9]+))?)")));
  return re;
}

// The message quotes arguments and paths as given; their control characters are escaped so the
// failure stays one line and cannot drive the terminal.
int Fail(QTextStream& err, int status, const QString& message) {
  QString line;
  for (const QChar c : message) {
    // An escape character comes out as the four characters \x1b and a newline as \x0a; letters
    // outside ASCII are not controls and pass unchanged.
    if (c.category() == QChar::Other_Control)
      line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      line += c;
  }
  // Qt::endl also flushes, so the message is out before the caller acts on the status.
  err << "halvane-cli: " << line << Qt::endl;
  // Handed back unchanged, so a caller can print and leave with one `return Fail(...)`.
  return status;
}

// For mistakes in the arguments: the status is kCliUsage, and the hint at --help follows the
// message on the same line.
int Usage(QTextStream& err, const QString& message) {
  return Fail(err, kCliUsage, message + QStringLiteral(" (see --help)"));
}

// RGB unless the picture needs its alpha (the mask, or a translucent IN kept so): the same pixels
// either way, a quarter fewer bytes to compress.
QString WritePng(const Image& picture, bool keepAlpha, const QString& path) {
  // An empty picture must stop here: it has no last row for the pointer arithmetic below to start
  // from.
  if (picture.IsEmpty()) return QStringLiteral("out of memory");
  // Image rows run bottom-up; PNG's top-down.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.Pixels32().data());
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(picture.Width()) * sizeof(Color32);
  // The top row is the last one stored, and the negative stride walks back from it. A picture 4
  // wide and 3 high, at 4 bytes a pixel, has stride 16: row 0 starts at byte 32, row 1 at 16, row
  // 2 at 0.
  const PngSource source{bytes + (picture.Height() - 1) * stride, -stride, picture.Width(), picture.Height()};
  // With keepAlpha the scan for translucent pixels is skipped, and a mask stays RGBA even when its
  // alpha is 255 throughout.
  const PngChannels channels =
      keepAlpha || PngHasTranslucency(source) ? PngChannels::Rgba : PngChannels::Rgb;
  // `source` points into picture's own pixels rather than a copy, so the picture must stay alive
  // and unchanged until this call returns.
  return WriteOutputFile(path, [&](const ByteSink& sink) { return EncodePng(source, channels, sink); });
}

// OUT named .jpg or .jpeg: exactly the JPEG the app saves (encoder, quality, sampling, EXIF rules,
// the location left out as by default), through a temporary file as for PNG.
bool IsJpegPath(const QString& path) {
  // Only what follows the last dot counts, in any case: "a.b.JPG" is a JPEG. "-" has no suffix, so
  // standard output gets a PNG.
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == u"jpg" || suffix == u"jpeg";
}

// The JPEG is encoded whole in memory first, so a failed encode returns before OUT is touched.
QString WriteJpeg(const Image& picture, const ImageLoadResult& loaded, const QString& path) {
  SaveMetadata metadata;
  // A load without a `source` leaves sourceExif as it was made, and the picture is saved without
  // IN's EXIF.
  if (loaded.source) metadata.sourceExif = loaded.source->exif;
  QString error;
  const QByteArray bytes = EncodeSaveJpeg(picture, metadata, &error);
  // No bytes is how a failed encode shows; its reason is then in `error`.
  if (bytes.isEmpty()) return error;
  return WriteOutputFile(path, [&](const ByteSink& sink) {
    return sink({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
  });
}

}  // namespace

namespace {

// Integers 0..255 from captures first .. first + 2.
bool CapturedRgb(const QRegularExpressionMatch& m, int first, Color* colour) {
  // Filled completely before `colour` is assigned, so a refused triple leaves the caller's colour
  // as it was.
  std::uint8_t rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const int v = m.captured(first + i).toInt(&ok);
    // The pattern lets through digits only, so a negative value cannot occur; `ok` is false for a
    // number too long for an int, such as 99999999999.
    if (!ok || v > 255) return false;
    rgb[i] = static_cast<std::uint8_t>(v);
  }
  *colour = {Color::FromByte(rgb[0]), Color::FromByte(rgb[1]), Color::FromByte(rgb[2]), 1.f};
  return true;
}

// Serves both commands: withDestination says whether "=R,G,B" is required or forbidden. `error` is
// written without a null test, so it must point to a string, and it is set only on failure.
std::optional<ColorPack> ParseFilter(const QString& text, bool withDestination, QString* error) {
  const QRegularExpressionMatch m = FilterPattern().match(text);
  // The destination must be there exactly when it is wanted: splash refuses "1,2,3=4,5,6" and swap
  // refuses "1,2,3".
  if (!m.hasMatch() || m.hasCaptured(5) != withDestination) {
    *error = withDestination
                 ? QStringLiteral("bad --filter '%1': expected R,G,B=R,G,B or R,G,B:SPREAD=R,G,B").arg(text)
                 : QStringLiteral("bad --filter '%1': expected R,G,B or R,G,B:SPREAD").arg(text);
    return std::nullopt;
  }
  // For splash the destination keeps its default value, which is passed on to ColorPack all the
  // same.
  Color colour, destination;
  if (!CapturedRgb(m, 1, &colour) || (withDestination && !CapturedRgb(m, 5, &destination))) {
    *error = QStringLiteral("bad --filter '%1': R, G and B must be integers 0..255").arg(text);
    return std::nullopt;
  }
  float spread = InitialSpread;
  if (m.hasCaptured(4)) {
    bool ok = false;
    spread = m.captured(4).toFloat(&ok);
    // The pattern also matches "0" and "7", so the range is tested here; a run of digits too large
    // for a float fails through `ok`.
    if (!ok || !std::isfinite(spread) || spread <= 0.f || spread > kCliMaxSpread) {
      *error = QStringLiteral("bad --filter '%1': SPREAD must be more than 0 and at most %2")
                   .arg(text)
                   .arg(kCliMaxSpread);
      return std::nullopt;
    }
  }
  return ColorPack(colour, spread, destination);
}

// IN's size as shown (EXIF turns applied), which --stroke's points refer to; invalid when unreadable.
QSize ShownSize(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // Comes from the file's header without decoding the pixels, and does not have the EXIF turn
  // applied yet.
  const QSize stored = reader.size();
  // The Rotate90 bit is also set in Qt's value for 270 degrees and in the two mirrored quarter
  // turns, so one test covers the four cases that exchange the sides: 4000 x 3000 becomes 3000 x
  // 4000. An invalid size stays invalid when transposed.
  return reader.transformation() & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

// The --stroke options, in IN's own pixels with rows from the bottom, as the brush counts them.
struct CliStrokes {
  std::vector<BrushStroke> strokes;
  // The size the points refer to, as ShownSize gives it. Without strokes it is never filled in, so
  // read it only when `strokes` has entries.
  QSize in;
};

// Every --stroke, and each point checked against IN's size (left to the load when IN is unreadable).
bool ParseCliStrokes(const QStringList& texts, const QString& inPath, CliStrokes* out, QString* error) {
  // Without strokes IN is not opened at all, so the other commands can call this freely.
  if (texts.isEmpty()) return true;
  out->in = ShownSize(inPath);
  for (const QString& text : texts) {
    std::optional<BrushStroke> stroke = ParseCliStroke(text, error);
    if (!stroke) return false;
    for (PointI& p : stroke->points) {
      // The pattern for strokes allows no sign, so x and y are at least 0 and only the upper
      // bounds need a test.
      if (out->in.isValid() && (p.x >= out->in.width() || p.y >= out->in.height())) {
        *error = QStringLiteral("bad --stroke '%1': point %2,%3 lies outside IN (%4 x %5)")
                     .arg(text)
                     .arg(p.x)
                     .arg(p.y)
                     .arg(out->in.width())
                     .arg(out->in.height());
        return false;
      }
      // Turns a row counted from the top into one counted from the bottom: in a picture 3000 high,
      // 0 becomes 2999 and 2999 becomes 0. It follows the check, so the message above quotes y as
      // it was typed.
      p.y = out->in.height() - 1 - p.y;
    }
    out->strokes.push_back(std::move(*stroke));
  }
  return true;
}

// IN may have been loaded smaller than its own size: the strokes replay at scale.
Image SplashPicture(Image& working, const ColorPackList& filters, const CliStrokes& strokes, bool mask, bool plain) {
  if (plain) {
    SplashBake(filters).Run(working.WritePixels32(), working.Width(), working.Height());
  } else {
    // The mask is worked out from the photo's pixels before the bake writes to them; the two steps
    // cannot change places.
    const MatchMask cleaned = CleanMatchMask(working.Pixels32(), working.Width(), working.Height(), filters);
    SplashBakeByMask(working.WritePixels32(), cleaned);
  }
  // Strokes come after the bake and before the composite: they change the baked alpha, which the
  // composite then turns into grey and colour.
  if (!strokes.strokes.empty())
    ReplayStrokes(strokes.strokes, strokes.in.width(), strokes.in.height(), working.WritePixels32(),
                  working.Width(), working.Height());
  working.Apply();
  // With --mask this step is left out, and the bake stays in the alpha channel for WritePng to
  // keep.
  if (!mask) SplashCompositeInPlace(working);  // no second full-size picture
  // `working` is a reference, so a plain return would copy the picture; the move hands it over
  // instead, and the caller must not use the pixels of its own image afterwards.
  return std::move(working);
}

Image SwapPicture(const Image& photo, const ColorPackList& filters, bool blackAndWhite, bool plain) {
  // Parallel lists: entry i of each describes filter i. The order given on the command line is
  // kept, because the first filter that matches wins.
  std::vector<Color> colours, destinations;
  std::vector<float> spreads;
  for (const ColorPackPtr& f : filters) {
    colours.push_back(f->c);
    destinations.push_back(f->dest);
    spreads.push_back(f->spread);
  }
  // blackAndWhite is the reverse of --color-rest: true turns the colours that no filter matches
  // grey.
  const SwapInputs inputs{colours, destinations, spreads, static_cast<int>(filters.size()), blackAndWhite};
  if (plain) return SwapReference(photo, inputs);
  // The same clean-up as for splash, on the same kind of filters; only its weights go on to the
  // swap.
  const MatchMask cleaned = CleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), filters);
  return SwapMaskedReference(photo, inputs, cleaned.weight);
}

// Reads the list from Qt's resources (":/") on each call, so a caller that needs it twice should
// keep the result, as ParseFrameSettings does.
std::vector<FrameDefinitionPtr> AppFrames() { return LoadFrameList(QStringLiteral(":/frames")); }

// "Circle, Heart, Window (rounded), ...": the names, and the picture id where it is not the name.
QString FrameNames(const std::vector<FrameDefinitionPtr>& frames) {
  QStringList names;
  for (const FrameDefinitionPtr& f : frames) {
    const QString& name = f->FrameName;
    // A frame "Heart" with the id "heart" is listed once, as "Heart"; a differing id follows in
    // brackets, since FindFrame takes either.
    names << (f->PictureId.compare(name, Qt::CaseInsensitive) == 0 ? name
                                                                   : QStringLiteral("%1 (%2)").arg(name, f->PictureId));
  }
  // "none" keeps the messages that end in this list readable when no frame was found.
  return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// `text` broken into lines at most `width` wide after the first, the later ones indented by `indent`.
QString Wrapped(const QString& text, int indent, int width) {
  QString wrapped, line;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    // The 1 is the space before the word. With indent 26 and width 94 a line holds 68 characters:
    // after 60, a word of 7 still fits (26 + 60 + 1 + 7 = 94) and one of 8 starts a new line. A
    // word too wide for a line stands alone and runs over, as an empty line is never broken off.
    if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
      wrapped += line + u'\n' + QString(indent, u' ');
      line.clear();
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  // The last line gets no newline of its own; the text around it supplies that.
  return wrapped + line;
}

QString UsageText() {
  const QString frame =
      QStringLiteral("frame: the frame to lay over, by its name or picture id in any case: ") +
      FrameNames(AppFrames());
  // 26 is the column where %1 stands in kUsage, so the continued lines start right under the
  // first.
  return QString::fromLatin1(kUsage).arg(Wrapped(frame, 26, 94));
}

// A name or picture id, in any case; names first, so an id cannot hide another frame's name.
FrameDefinitionPtr FindFrame(const std::vector<FrameDefinitionPtr>& frames, const QString& name) {
  for (const FrameDefinitionPtr& f : frames)
    if (f->FrameName.compare(name, Qt::CaseInsensitive) == 0) return f;
  for (const FrameDefinitionPtr& f : frames)
    if (f->PictureId.compare(name, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

// A plain decimal with an optional sign, as --scale and --offset take it: no exponent, "inf" or "nan".
const QString kDecimal = QStringLiteral(R"([+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+))");

std::optional<float> ParseDecimal(const QString& text) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(kDecimal));
  // "-.5", "2." and "+1" pass; "", ".", "1e3" and text with spaces do not.
  if (!re.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const float v = text.toFloat(&ok);
  // Reached by a number that has the right form but is too large for a float.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// --max-side: a positive integer in plain digits; nullopt otherwise.
std::optional<int> ParseMaxSide(const QString& text) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
  // Needed before toInt(), which would also take "+5" or digits with spaces around them.
  if (!re.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const int v = text.toInt(&ok);
  // "0" matches the pattern, and so does a number beyond an int's 2147483647; both are refused
  // here.
  if (!ok || v < 1) return std::nullopt;
  return v;
}

// The pixel count of IN, refused past kCliMaxPixels. The header is read before the decode, so a
// picture too large is turned away before it takes its memory; the loaded size is checked again
// for formats whose header gives none.
QString TooLarge(const QString& path, QSize size) {
  // The product is taken in 64 bits: 60000 x 60000 is 3.6 billion, past what an int holds. A
  // picture of exactly the limit passes, and an unknown size passes too, left to the check after
  // the load.
  if (!size.isValid() || qint64(size.width()) * size.height() <= kCliMaxPixels) return {};
  return QStringLiteral("cannot load %1: %2 x %3 is %4 megapixels, more than the %5 a photo may have")
      .arg(path)
      .arg(size.width())
      .arg(size.height())
      .arg(double(size.width()) * size.height() / 1e6, 0, 'f', 2)
      .arg(kCliMaxPixels / 1'000'000);
}

// What ParseFrameSettings returns: `frame` is set, and scale and offset lie within the limits, or
// at these defaults when their options were left out.
struct FrameSettings {
  FrameDefinitionPtr frame;
  Vec2 offset{0.f, 0.f};
  float scale = 1.f;  // across; up it is scale * H / W, so a frame unit stays square
};

// References to the options that ParseRequest holds, so it is good only during that call. The
// three share one type: mind their order when filling it in.
struct FrameOptions {
  const QCommandLineOption& frame;
  const QCommandLineOption& offset;
  const QCommandLineOption& scale;
};

// The frame and its settings, checked against the limits the frame screen keeps; nullopt with the
// reason in `error` otherwise.
std::optional<FrameSettings> ParseFrameSettings(const QCommandLineParser& parser, const FrameOptions& o,
                                                QString* error) {
  // value() would quietly take the last of several, so a repeated option is refused instead.
  for (const QCommandLineOption* option : {&o.frame, &o.offset, &o.scale}) {
    if (parser.values(*option).size() > 1) {
      *error = QStringLiteral("--%1 given more than once").arg(option->names().constFirst());
      return std::nullopt;
    }
  }
  // Loaded before --frame is looked at, because the message for a missing one lists the names.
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
    // Asking a fixed frame for the scale it has anyway is allowed; "1" and "1.0" both parse to
    // exactly 1, so the plain comparison holds.
    if (!settings.frame->CanChangeScale && *scale != 1.f) {
      *error = QStringLiteral("frame '%1' does not scale: --scale must be 1").arg(frameName);
      return std::nullopt;
    }
    settings.scale = *scale;
  }

  // Handled after --scale, wherever the two stand on the command line, because the reach grows
  // with the scale: 0.5 either way at scale 1, 1 at scale 2.
  if (parser.isSet(o.offset)) {
    const QString text = parser.value(o.offset);
    // Splits at the first comma. "0.1,0.2,0.3" leaves "0.2,0.3" for Y, which ParseDecimal refuses;
    // no comma at all leaves both values empty and ends in the same message.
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
    // "-0,0" passes as well, since negative zero compares equal to zero.
    if (!settings.frame->CanChangeOffset && (*x != 0.f || *y != 0.f)) {
      *error = QStringLiteral("frame '%1' does not move: --offset must be 0,0").arg(frameName);
      return std::nullopt;
    }
    settings.offset = {*x, *y};
  }
  return settings;
}

Image FramePicture(const Image& photo, const Image& framePicture, const FrameSettings& s, bool swap) {
  // Both sides become floats before the division: as integers, 4000 / 3000 would give 1 and lose
  // the photo's shape.
  const Vec2 scale = FrameTextureScale(s.scale, float(photo.Width()) / float(photo.Height()));
  return FrameReference(photo, {&framePicture, s.offset, scale, swap, s.frame->Repeats});
}

}  // namespace

std::optional<ColorPack> ParseCliFilter(const QString& text, QString* error) {
  return ParseFilter(text, false, error);
}

std::optional<ColorPack> ParseCliSwapFilter(const QString& text, QString* error) {
  return ParseFilter(text, true, error);
}

std::optional<BrushStroke> ParseCliStroke(const QString& text, QString* error) {
  // At most nine digits a number, so the largest is 999999999, which fits an int; the toInt()
  // calls below therefore cannot fail.
  static const QRegularExpression re(QRegularExpression::anchoredPattern(
      QStringLiteral(R"((paint|erase):([0-9]{1,9}):([0-9]{1,9},[0-9]{1,9}(?:;[0-9]{1,9},[0-9]{1,9})*))")));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) {
    *error = QStringLiteral("bad --stroke '%1': expected paint:SIZE:X,Y[;X,Y]... or erase:SIZE:X,Y[;X,Y]...")
                 .arg(text);
    return std::nullopt;
  }
  BrushStroke stroke;
  // The pattern admits only the two words, so what is not "paint" is "erase".
  stroke.mode = m.captured(1) == QLatin1String("paint") ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase;
  stroke.size = m.captured(2).toInt();
  if (stroke.size < 1 || stroke.size > kCliMaxStrokeSize) {
    *error = QStringLiteral("bad --stroke '%1': SIZE must be 1..%2").arg(text).arg(kCliMaxStrokeSize);
    return std::nullopt;
  }
  // The pattern guarantees at least one point and exactly one comma in each.
  // "paint:40:10,20;30,40" gives size 40 and the points (10, 20) and (30, 40), with rows still
  // counted from the top; ParseCliStrokes turns them round.
  for (const QString& point : m.captured(3).split(u';')) {
    const qsizetype comma = point.indexOf(u',');
    stroke.points.push_back({point.left(comma).toInt(), point.mid(comma + 1).toInt()});
  }
  return stroke;
}

namespace {

// What the arguments ask for, checked; the options' values as the commands use them.
struct CliRequest {
  // At most one of `swapping` and `framing` is true; both false means splash.
  bool swapping = false;
  bool framing = false;
  QString inPath;
  QString outPath;
  int maxSide = 0;  // full size
  // Set for the frame command alone; RunCli reads it only when `framing` is true.
  std::optional<FrameSettings> frameSettings;
  // May be empty: no command insists on a --filter.
  ColorPackList filters;
  CliStrokes strokes;
  bool mask = false;
  bool colorRest = false;
  bool plain = false;
  bool swapFrame = false;
};

// The arguments parsed and checked, reading at most IN's header and writing nothing; nullopt with
// `status` set when the run ends here (--help printed, or a usage error said on `err`).
std::optional<CliRequest> ParseRequest(const QStringList& args, QTextStream& out, QTextStream& err, int& status) {
  // Records the exit status and yields the nullopt, so `return stop(Usage(...))` prints, sets the
  // status and leaves in one step.
  const auto stop = [&status](int code) {
    status = code;
    return std::nullopt;
  };
  QCommandLineParser parser;
  // The options carry no descriptions, as --help prints UsageText() and not the parser's own help.
  const QCommandLineOption filterOption(QStringLiteral("filter"), QString(),
                                        QStringLiteral("R,G,B[:SPREAD]"));
  const QCommandLineOption strokeOption(QStringLiteral("stroke"), QString(), QStringLiteral("STROKE"));
  const QCommandLineOption maskOption(QStringLiteral("mask"));
  const QCommandLineOption colorRestOption(QStringLiteral("color-rest"));
  const QCommandLineOption plainOption(QStringLiteral("plain"));
  const QCommandLineOption frameOption(QStringLiteral("frame"), QString(), QStringLiteral("NAME"));
  const QCommandLineOption offsetOption(QStringLiteral("offset"), QString(), QStringLiteral("X,Y"));
  const QCommandLineOption scaleOption(QStringLiteral("scale"), QString(), QStringLiteral("S"));
  const QCommandLineOption swapOption(QStringLiteral("swap"));
  const QCommandLineOption maxSideOption(QStringLiteral("max-side"), QString(), QStringLiteral("N"));
  const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  parser.addOptions({filterOption, strokeOption, maskOption, colorRestOption, frameOption, offsetOption,
                     scaleOption, swapOption, maxSideOption, plainOption, helpOption});
  // The parser expects the program name first.
  if (!parser.parse(QStringList{QStringLiteral("halvane-cli")} + args)) {
    QString error = parser.errorText();
    // Drops the full stop of Qt's message, since " (see --help)" is still to follow.
    if (error.endsWith(u'.')) error.chop(1);
    return stop(Usage(err, error));
  }
  // Tested before the positional arguments, so --help works without a command, IN or OUT.
  if (parser.isSet(helpOption)) {
    out << UsageText() << Qt::flush;
    return stop(kCliOk);
  }

  const QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) return stop(Usage(err, QStringLiteral("no command given")));
  const QString& command = positional[0];
  const bool swapping = command == QLatin1String("swap");
  const bool framing = command == QLatin1String("frame");
  if (!swapping && !framing && command != QLatin1String("splash"))
    return stop(Usage(err, QStringLiteral("unknown command '%1'").arg(command)));
  if (positional.size() < 3) return stop(Usage(err, QStringLiteral("%1 needs IN and OUT").arg(command)));
  if (positional.size() > 3) return stop(Usage(err, QStringLiteral("unexpected argument '%1'").arg(positional[3])));
  // Each command's options, and the others' it refuses.
  const QList<const QCommandLineOption*> foreign =
      framing ? QList<const QCommandLineOption*>{&filterOption, &strokeOption, &maskOption, &colorRestOption,
                                                  &plainOption}
      : swapping ? QList<const QCommandLineOption*>{&strokeOption, &maskOption,  &frameOption,
                                                    &offsetOption, &scaleOption, &swapOption}
                 : QList<const QCommandLineOption*>{&colorRestOption, &frameOption, &offsetOption,
                                                    &scaleOption, &swapOption};
  // --max-side is on none of the lists, as each command takes it. The first refused option in list
  // order is named, whatever the order typed.
  for (const QCommandLineOption* option : foreign)
    if (parser.isSet(*option))
      return stop(Usage(err, QStringLiteral("%1 takes no --%2").arg(command, option->names().constFirst())));
  CliRequest r;
  r.swapping = swapping;
  r.framing = framing;
  r.inPath = positional[1];
  r.outPath = positional[2];
  if (parser.isSet(maxSideOption)) {
    const QStringList values = parser.values(maxSideOption);
    if (values.size() > 1) return stop(Usage(err, QStringLiteral("--max-side given more than once")));
    const std::optional<int> side = ParseMaxSide(values.constFirst());
    if (!side)
      return stop(Usage(
          err, QStringLiteral("bad --max-side '%1': N must be an integer from 1").arg(values.constFirst())));
    r.maxSide = *side;
  }

  if (framing) {
    QString error;
    r.frameSettings = ParseFrameSettings(parser, {frameOption, offsetOption, scaleOption}, &error);
    if (!r.frameSettings) return stop(Usage(err, error));
  } else {
    const QStringList filterTexts = parser.values(filterOption);
    // Counted before parsing, so too many filters are reported as such even when one of them is
    // also malformed.
    if (filterTexts.size() > MAX_COLORS)
      return stop(Usage(err,
                   QStringLiteral("%1 filters given, at most %2").arg(filterTexts.size()).arg(MAX_COLORS)));
    for (const QString& text : filterTexts) {
      QString error;
      std::optional<ColorPack> filter = ParseFilter(text, swapping, &error);
      if (!filter) return stop(Usage(err, error));
      // Appended in the order given, which SwapPicture relies on.
      r.filters.push_back(std::make_shared<ColorPack>(*filter));
    }
  }
  // Safe for each command: swap and frame have refused --stroke above, so their list is empty. For
  // splash with strokes this is where IN's header is read.
  if (QString error; !ParseCliStrokes(parser.values(strokeOption), r.inPath, &r.strokes, &error))
    return stop(Usage(err, error));
  r.mask = !framing && !swapping && parser.isSet(maskOption);
  // These can be read without asking for the command, because an option that does not belong to it
  // has ended the run already.
  r.colorRest = parser.isSet(colorRestOption);
  r.plain = parser.isSet(plainOption);
  r.swapFrame = parser.isSet(swapOption);
  return r;
}

}  // namespace

// Keeps only the status and drops the request. It does not test OUT or decode IN, so kCliOk here
// does not promise that RunCli will succeed.
int CheckCliArguments(const QStringList& args, QTextStream& out, QTextStream& err) {
  int status = kCliOk;
  ParseRequest(args, out, err, status);
  return status;
}

int RunCli(const QStringList& args, QTextStream& out, QTextStream& err) {
  // Must start as success: ParseRequest sets it only when the run is to end there.
  int status = kCliOk;
  std::optional<CliRequest> request = ParseRequest(args, out, err, status);
  if (!request) return status;
  const CliRequest& r = *request;
  // Fetched before IN is decoded, so an unreadable frame picture ends the run before the costly
  // work; the pointer keeps it alive until FramePicture has used it.
  const ImagePtr framePicture = r.framing ? r.frameSettings->frame->FrameTexture() : nullptr;
  if (r.framing && !framePicture)
    return Fail(err, kCliIoError,
                QStringLiteral("cannot read the picture of frame '%1'").arg(r.frameSettings->frame->FrameName));

  if (const QString refused = RefuseOutput(r.inPath, r.outPath); !refused.isEmpty())
    return Fail(err, kCliIoError, QStringLiteral("will not write %1: %2").arg(r.outPath, refused));
  if (const QString e = TooLarge(r.inPath, QImageReader(r.inPath).size()); !e.isEmpty())
    return Fail(err, kCliIoError, e);
  // Kept as a whole and not just its image: WriteJpeg still takes IN's EXIF from it after
  // SplashPicture has moved the pixels out.
  const ImageLoadResult loaded = QtImageLoader().LoadFile(r.inPath, r.maxSide);
  if (!loaded.Ok()) return Fail(err, kCliIoError, loaded.error);
  // Only at full size does the loaded picture tell IN's own size; after --max-side it has the
  // reduced one.
  if (r.maxSide == 0) {
    const QString e = TooLarge(r.inPath, QSize(loaded.image->Width(), loaded.image->Height()));
    if (!e.isEmpty()) return Fail(err, kCliIoError, e);
  }
  // The loaded picture is this call's own: the splash bake goes straight into it.
  const Image picture =
      r.framing    ? FramePicture(*loaded.image, *framePicture, *r.frameSettings, r.swapFrame)
      : r.swapping ? SwapPicture(*loaded.image, r.filters, !r.colorRest, r.plain)
                   : SplashPicture(*loaded.image, r.filters, r.strokes, r.mask, r.plain);
  const QString writeError =
      IsJpegPath(r.outPath) ? WriteJpeg(picture, loaded, r.outPath) : WritePng(picture, r.mask, r.outPath);
  if (!writeError.isEmpty())
    return Fail(err, kCliIoError, QStringLiteral("cannot write %1: %2").arg(r.outPath, writeError));
  return kCliOk;
}

}  // namespace halvane
