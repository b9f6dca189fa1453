#include "app/splash_cli.h"

#include <QCommandLineParser>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "platform/qimage_convert.h"
#include "platform/qt_image_loader.h"

namespace halvane {

namespace {

const char kUsage[] = R"(Usage: halvane-cli splash IN OUT [--filter R,G,B[:SPREAD]]... [--mask]
       halvane-cli swap IN OUT [--filter R,G,B[:SPREAD]=R,G,B]... [--color-rest]

splash keeps the colours of IN that a filter matches and turns the rest grey; swap turns the
colours a filter matches into its destination colour, keeping their shading, and the rest grey.
Both write OUT as PNG.

  IN                      picture to read (PNG, JPEG, ...); one larger than 1920 on a side
                          is scaled down to that, as the app does
  OUT                     PNG to write; an existing file is replaced only when all went well
  --filter R,G,B[:SPREAD] splash: a colour to keep: R, G and B are integers 0..255, SPREAD a
                          decimal number in (0, 1], 0.2 when left out; at most 25 filters
  --filter R,G,B[:SPREAD]=R,G,B
                          swap: a colour to change, as for splash, and after '=' the colour
                          it becomes; at most 25 filters, the first that matches wins
  --mask                  splash: write IN with the bake in its alpha (0 where a filter
                          matched) instead of the grey-and-colour picture
  --color-rest            swap: leave the colours no filter matches as they are, not grey
  -h, --help              print this and exit
  --                      what follows is IN and OUT, even when it starts with '-'

Exit status: 0 done, 1 IN unreadable or OUT unwritable, 2 bad arguments.
)";

// Plain decimals only: no sign, exponent, "inf" or "nan", which toFloat() would take. Anchored
// whole, as "$" alone would let a final newline through.
const QRegularExpression& FilterPattern() {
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
    if (c.category() == QChar::Other_Control)
      line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      line += c;
  }
  err << "halvane-cli: " << line << Qt::endl;
  return status;
}

int Usage(QTextStream& err, const QString& message) {
  return Fail(err, kCliUsage, message + QStringLiteral(" (see --help)"));
}

// Writes through a temporary file beside `path` that replaces it only once complete.
QString WritePng(const QImage& picture, const QString& path) {
  if (picture.isNull()) return QStringLiteral("out of memory");
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  QImageWriter writer(&file, "png");
  if (!writer.write(picture)) {
    file.cancelWriting();
    return writer.errorString();
  }
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace

namespace {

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

std::optional<ColorPack> ParseFilter(const QString& text, bool withDestination, QString* error) {
  const QRegularExpressionMatch m = FilterPattern().match(text);
  if (!m.hasMatch() || m.hasCaptured(5) != withDestination) {
    *error = withDestination
                 ? QStringLiteral("bad --filter '%1': expected R,G,B=R,G,B or R,G,B:SPREAD=R,G,B").arg(text)
                 : QStringLiteral("bad --filter '%1': expected R,G,B or R,G,B:SPREAD").arg(text);
    return std::nullopt;
  }
  Color colour, destination;
  if (!CapturedRgb(m, 1, &colour) || (withDestination && !CapturedRgb(m, 5, &destination))) {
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
  return ColorPack(colour, spread, destination);
}

QImage SplashPicture(Image& working, const ColorPackList& filters, bool mask) {
  SplashBake(filters).Run(working.WritePixels32(), working.Width(), working.Height());
  working.Apply();
  return mask ? QImageFromImage(working) : QImageFromImage(SplashComposite(working));
}

QImage SwapPicture(const Image& photo, const ColorPackList& filters, bool blackAndWhite) {
  std::vector<Color> colours, destinations;
  std::vector<float> spreads;
  for (const ColorPackPtr& f : filters) {
    colours.push_back(f->c);
    destinations.push_back(f->dest);
    spreads.push_back(f->spread);
  }
  const SwapInputs inputs{colours, destinations, spreads, static_cast<int>(filters.size()), blackAndWhite};
  return QImageFromImage(SwapReference(photo, inputs));
}

}  // namespace

std::optional<ColorPack> ParseCliFilter(const QString& text, QString* error) {
  return ParseFilter(text, false, error);
}

std::optional<ColorPack> ParseCliSwapFilter(const QString& text, QString* error) {
  return ParseFilter(text, true, error);
}

int RunCli(const QStringList& args, QTextStream& out, QTextStream& err) {
  QCommandLineParser parser;
  const QCommandLineOption filterOption(QStringLiteral("filter"), QString(),
                                        QStringLiteral("R,G,B[:SPREAD]"));
  const QCommandLineOption maskOption(QStringLiteral("mask"));
  const QCommandLineOption colorRestOption(QStringLiteral("color-rest"));
  const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  parser.addOptions({filterOption, maskOption, colorRestOption, helpOption});
  // The parser expects the program name first.
  if (!parser.parse(QStringList{QStringLiteral("halvane-cli")} + args)) {
    QString error = parser.errorText();
    if (error.endsWith(u'.')) error.chop(1);
    return Usage(err, error);
  }
  if (parser.isSet(helpOption)) {
    out << kUsage << Qt::flush;
    return kCliOk;
  }

  const QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) return Usage(err, QStringLiteral("no command given"));
  const QString& command = positional[0];
  const bool swapping = command == QLatin1String("swap");
  if (!swapping && command != QLatin1String("splash"))
    return Usage(err, QStringLiteral("unknown command '%1'").arg(command));
  if (positional.size() < 3) return Usage(err, QStringLiteral("%1 needs IN and OUT").arg(command));
  if (positional.size() > 3) return Usage(err, QStringLiteral("unexpected argument '%1'").arg(positional[3]));
  const QCommandLineOption& foreign = swapping ? maskOption : colorRestOption;
  if (parser.isSet(foreign))
    return Usage(err, QStringLiteral("%1 takes no --%2").arg(command, foreign.names().constFirst()));
  const QString& inPath = positional[1];
  const QString& outPath = positional[2];

  const QStringList filterTexts = parser.values(filterOption);
  if (filterTexts.size() > MAX_COLORS)
    return Usage(err, QStringLiteral("%1 filters given, at most %2").arg(filterTexts.size()).arg(MAX_COLORS));
  ColorPackList filters;
  for (const QString& text : filterTexts) {
    QString error;
    std::optional<ColorPack> filter = ParseFilter(text, swapping, &error);
    if (!filter) return Usage(err, error);
    filters.push_back(std::make_shared<ColorPack>(*filter));
  }

  const ImageLoadResult loaded = QtImageLoader().LoadFile(inPath, MAX_IMAGE_SIZE);
  if (!loaded.Ok()) return Fail(err, kCliIoError, loaded.error);
  // The loaded picture is this call's own: the splash bake goes straight into it.
  const QImage picture = swapping ? SwapPicture(*loaded.image, filters, !parser.isSet(colorRestOption))
                                  : SplashPicture(*loaded.image, filters, parser.isSet(maskOption));
  const QString writeError = WritePng(picture, outPath);
  if (!writeError.isEmpty())
    return Fail(err, kCliIoError, QStringLiteral("cannot write %1: %2").arg(outPath, writeError));
  return kCliOk;
}

}  // namespace halvane
