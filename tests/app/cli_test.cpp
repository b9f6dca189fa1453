/*
 * Tests the sub-commands splash, swap, frame, apply and recipe from their arguments to the pixels,
 * files, messages and exit status they give. Cli runs RunCli in the test's own process, and one
 * test starts the real binary. Expected pictures come from the core's own functions, fed with the
 * same filters, frames or strokes, and are compared with the written file pixel by pixel. CliTest
 * gives a test an empty temporary folder and the loaded coffee photo with two colours sampled from
 * it. Pictures are held with their rows from the bottom up while the command line counts from the
 * top, so many checks convert y first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "support/hostile_files.h"
#include "support/test_files.h"
#include "../support/jpeg_inspect.h"
#include "../support/test_paths.h"
#include "app/cli/cli.h"
#include "core/brush_stroke.h"
#include "core/frame_reference.h"
#include "core/hsv.h"
#include "core/mask_cleanup.h"
#include "core/splash_bake.h"
#include "core/swap_reference.h"
#include "platform/jpeg_codec.h"
#include "platform/qimage_convert.h"
#include "platform/qt_image_loader.h"
#include "platform/recipe_json.h"

using namespace halvane;

using halvane::test::ReadAll;

namespace {

// A status of -1 comes from the run of the real binary when it does not exit normally.
struct CliResult {
  int status;
  QString out;
  QString err;
};

// Both streams buffer, so they are flushed before their strings are copied; without that a test
// for silence could pass on text still waiting.
CliResult Cli(const QStringList& args) {
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  const int status = RunCli(args, outStream, errStream);
  outStream.flush();
  errStream.flush();
  return {status, out, err};
}

// The piece after the last line break is dropped, so a message with its final newline is one line.
QStringList Lines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

// Wraps the shared helper so that a failed write is reported with its path. The ASSERT leaves this
// function alone, and the test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(test::WriteFile(path, bytes)) << path.toStdString();
}

// Everything in the folder, hidden files included, sorted by name. Comparing it with a fixed list
// also shows temporary files left behind.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name);
}

// What the CLI wrote, read back as PNG whatever the name says.
ImagePtr ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  return ImageFromQImage(reader.read());
}

// Writes a colour in the form --filter takes, "R,G,B" or "R,G,B:S". The spread is passed as text
// so that a test decides how the number is spelled.
QString FilterArg(Color32 c, const char* spread = nullptr) {
  QString s = QStringLiteral("%1,%2,%3").arg(c.r).arg(c.g).arg(c.b);
  return spread ? s + u':' + QLatin1String(spread) : s;
}

// The filter that the same colour and spread on the command line should give, for use with the
// core's functions.
Filter Pack(Color32 c, float spread) {
  return Filter(
      Color{Color::FromByte(c.r), Color::FromByte(c.g), Color::FromByte(c.b), 1.f}, spread);
}

// coffee.png as the CLI loads it, and two colours sampled from it: the cup's red and the crema.
struct Coffee {
  // Loads the photo the way the tool does, so expected and written pixels start from the same
  // bytes. If loading fails, photo stays null and no colour is sampled; SetUp then stops the test.
  Coffee() {
    const ImageLoadResult r = QtImageLoader().LoadFile(PhotoPath("coffee.png"), MAX_IMAGE_SIZE);
    photo = r.image;
    if (!photo) return;
    // Rows run bottom-up: y = 399 - the row counted from the top.
    cup = photo->GetPixel32(190, 399 - 180);
    crema = photo->GetPixel32(290, 399 - 140);
  }
  ImagePtr photo;
  Color32 cup, crema;
};

// The folder is deleted with the fixture, so each test starts with an empty one.
struct CliTest : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(coffee.photo);
    // Guards the sample points: a reddish cup, and a crema lighter than it.
    ASSERT_GT(coffee.cup.r, coffee.cup.g + 60);
    ASSERT_GT(coffee.crema.g, coffee.cup.g + 40);
  }
  QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

  QTemporaryDir dir;
  Coffee coffee;
};

// Without --plain, splash and swap bake by the cleaned mask, exactly as core makes it.
TEST_F(CliTest, SplashAndSwapCleanTheMaskUnlessPlain) {
  // The destination is the 26,51,230 given to swap further down, so one list serves both halves of
  // the test. Splash is run without a destination.
  const FilterList filters{Filter(Color::From32(coffee.cup), 0.25f,
                                                          Color::From32({26, 51, 230, 255}))};
  const MatchMask cleaned = CleanMatchMask(coffee.photo->Pixels32(), coffee.photo->Width(),
                                           coffee.photo->Height(), filters);
  const QString mask = Path("clean-mask.png");
  ASSERT_EQ(Cli({"splash", PhotoPath("coffee.png"), mask, "--filter", FilterArg(coffee.cup, "0.25"), "--mask"}).status,
            kCliOk);
  const ImagePtr got = ReadPng(mask);
  ASSERT_TRUE(got);
  std::size_t wrong = 0, soft = 0;
  for (std::size_t i = 0; i < cleaned.weight.size(); ++i) {
    // The mask is stored as what is taken away: full weight 255 gives alpha 0, weight 0 gives
    // alpha 255, and a soft edge of weight 100 gives 155.
    wrong += got->Pixels32()[i].a != 255 - cleaned.weight[i];
    // Weights strictly between the ends exist only where the cleaned mask has a ramp. Were there
    // none, the comparison would say nothing about soft edges.
    soft += cleaned.weight[i] > 0 && cleaned.weight[i] < 255;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(soft, 0u);  // the edge ramps

  const QString swapped = Path("clean-swap.png");
  ASSERT_EQ(Cli({"swap", PhotoPath("coffee.png"), swapped, "--filter",
                 FilterArg(coffee.cup, "0.25") + "=26,51,230"}).status,
            kCliOk);
  // The swap draws by its own match's cleaned mask and the paint grid made from it.
  const MatchMask swapMask = SwapCleanMatchMask(coffee.photo->Pixels32(), coffee.photo->Width(),
                                                coffee.photo->Height(), filters);
  const PaintGrid paint =
      MakePaintGrid(coffee.photo->Pixels32(), coffee.photo->Width(), coffee.photo->Height(), swapMask.weight);
  const Image expected = SwapMaskedReference(*coffee.photo, {filters, true}, swapMask.weight, 0, &paint);
  const ImagePtr swappedPicture = ReadPng(swapped);
  ASSERT_TRUE(swappedPicture);
  EXPECT_EQ(swappedPicture->Pixels32(), expected.Pixels32());
}

TEST_F(CliTest, MaskHoldsTheBakeInAlphaAndKeepsTheColours) {
  // Two filters, one with its own spread: both take part, each with its spread. --plain: the bare
  // rule, bit for bit.
  const QString out = Path("mask.png");
  const CliResult r = Cli({"splash", PhotoPath("coffee.png"), out, "--plain", "--filter", FilterArg(coffee.cup),
                           "--mask", "--filter", FilterArg(coffee.crema, "0.1")});
  ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.isEmpty());

  const ImagePtr mask = ReadPng(out);
  ASSERT_TRUE(mask);
  ASSERT_EQ(mask->Width(), 600);
  ASSERT_EQ(mask->Height(), 400);
  // Three bakes, for telling the filters apart: the expected result, the first filter alone, and
  // the second at the default spread instead of its own 0.1.
  const SplashBake both(FilterList{Pack(coffee.cup, InitialSpread), Pack(coffee.crema, 0.1f)});
  const SplashBake cupOnly(FilterList{Pack(coffee.cup, InitialSpread)});
  const SplashBake cremaWide(FilterList{Pack(coffee.crema, InitialSpread)});
  std::size_t matched = 0, cremaOnly = 0, wideOnly = 0, wrongAlpha = 0, wrongColour = 0;
  const auto& src = coffee.photo->Pixels32();
  const auto& got = mask->Pixels32();
  for (std::size_t i = 0; i < src.size(); ++i) {
    const bool m = both.Matches(src[i]);
    matched += m;
    // Pixels that the second filter alone brings in. If there are some, dropping that filter would
    // show up as wrong alpha.
    cremaOnly += m && !cupOnly.Matches(src[i]);
    // Pixels that would match had the second filter's spread been ignored; they prove that the
    // alpha check can notice it.
    wideOnly += !m && cremaWide.Matches(src[i]);
    wrongAlpha += got[i].a != (m ? 0 : 255);
    wrongColour += got[i].r != src[i].r || got[i].g != src[i].g || got[i].b != src[i].b;
  }
  EXPECT_EQ(wrongAlpha, 0u);
  EXPECT_EQ(wrongColour, 0u);  // colour under alpha 0 survives the PNG too
  // The fixture shows a fault: the cup takes a good part of the photo but not all of it, and the
  // second filter adds pixels of its own at its own spread (the default would add others).
  EXPECT_GT(matched, src.size() / 20);
  // Of 240,000 pixels more than 12,000 and fewer than 180,000 must match, so neither an empty nor
  // a full mask would pass.
  EXPECT_LT(matched, src.size() * 3 / 4);
  EXPECT_GT(cremaOnly, 100u);
  EXPECT_GT(wideOnly, 100u);
}

TEST_F(CliTest, DefaultOutputIsOpaqueColourWhereMatchedAndGreyElsewhere) {
  const QString out = Path("splash.png");
  const CliResult r =
      Cli({"splash", PhotoPath("coffee.png"), out, "--plain", "--filter", FilterArg(coffee.cup, "0.2")});
  ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty());

  const ImagePtr picture = ReadPng(out);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->Pixels32().size(), coffee.photo->Pixels32().size());
  const SplashBake bake(FilterList{Pack(coffee.cup, 0.2f)});
  std::size_t coloured = 0, notOpaque = 0, wrongColour = 0, notGrey = 0;
  const auto& src = coffee.photo->Pixels32();
  const auto& got = picture->Pixels32();
  for (std::size_t i = 0; i < src.size(); ++i) {
    const Color32 p = got[i];
    notOpaque += p.a != 255;
    // Matched pixels must keep their exact colour, while for the others equal channels are enough;
    // the level of grey is not compared.
    if (bake.Matches(src[i])) {
      ++coloured;
      wrongColour += p.r != src[i].r || p.g != src[i].g || p.b != src[i].b;
    } else {
      notGrey += p.r != p.g || p.g != p.b;
    }
  }
  EXPECT_GT(coloured, src.size() / 20);
  EXPECT_EQ(notOpaque, 0u);
  EXPECT_EQ(wrongColour, 0u);
  EXPECT_EQ(notGrey, 0u);
}

// The cup turned blue: what a filter matches (the first in order) takes the destination's hue,
// the rest goes grey, or with --color-rest keeps its colour.
TEST_F(CliTest, SwapTurnsMatchedColoursToTheDestinationAndTheRestGreyOrAsTheyWere) {
  const Color32 blue{40, 70, 230, 255};
  const FilterList filters{Filter(Color::From32(coffee.cup), 0.15f, Color::From32(blue))};
  // The form of swap's filter: colour, spread, then "=" and the destination, here with ":0.15" and
  // "=40,70,230".
  const QString filter = FilterArg(coffee.cup, "0.15") + QStringLiteral("=%1,%2,%3").arg(blue.r).arg(blue.g).arg(blue.b);
  const auto& src = coffee.photo->Pixels32();

  // Runs with the grey rest first, then with --color-rest, into the same OUT, so the second run
  // also replaces the first one's file.
  for (const bool colourRest : {false, true}) {
    SCOPED_TRACE(colourRest ? "--color-rest" : "grey rest");
    const QString out = Path("swap.png");
    QStringList args{"swap", PhotoPath("coffee.png"), out, "--plain", "--filter", filter};
    if (colourRest) args << "--color-rest";
    const CliResult r = Cli(args);
    ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty());

    const ImagePtr picture = ReadPng(out);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Pixels32().size(), src.size());
    const auto& got = picture->Pixels32();
    std::size_t matched = 0, notBluish = 0, notOpaque = 0, wrongRest = 0;
    for (std::size_t i = 0; i < src.size(); ++i) {
      const Color32 p = got[i];
      notOpaque += p.a != 255;
      // FirstMatch gives the index of the filter that takes the pixel, or a negative number when
      // there is none.
      if (FirstMatch(RgbToHsv(Color::From32(src[i])), filters) >= 0) {
        ++matched;
        // Blue must lead red by more than 40. That checks the direction of the change without
        // fixing the shade, which still depends on the pixel.
        notBluish += p.b <= p.r + 40;
      } else if (colourRest) {
        wrongRest += p.r != src[i].r || p.g != src[i].g || p.b != src[i].b;
      } else {
        wrongRest += p.r != p.g || p.g != p.b;
      }
    }
    EXPECT_GT(matched, src.size() / 20);  // the cup is a good part of the photo, not all of it
    EXPECT_LT(matched, src.size() * 3 / 4);
    EXPECT_EQ(notBluish, 0u);
    EXPECT_EQ(notOpaque, 0u);
    EXPECT_EQ(wrongRest, 0u);
  }
}

// The frame by its name or picture id in any case, at its settings and the limits of each, with the
// frame's own repeat: what the frame studio renders, its scale kept square on the 600 x 400 photo.
TEST_F(CliTest, FrameLaysTheNamedFrameOverThePhotoAsTheReferenceDoes) {
  // args is what the user types; offset, scale and repeat are what it should come to. Keeping the
  // two apart tests the parsing along with the drawing.
  struct Case {
    const char* name;
    const char* picture;
    bool repeat;
    Vec2 offset;
    float scale;
    QStringList args;  // --swap among them or not
  };
  // Besides frames and letter case, the table covers spellings of numbers: "--scale=0.45", "+.1",
  // "-0" and "1.". WINDOW and Stripes sit on the limits, with the smallest and largest scale and
  // an offset of half the scale: 0.225 for 0.45, 1 for 2.
  const Case cases[] = {
      {"circle", "circle", false, {0.f, 0.f}, 1.f, {}},
      {"hEaRt", "heart", false, {-0.1f, 0.2f}, 0.8f, {"--offset", "-0.1,0.2", "--scale", "0.8", "--swap"}},
      {"WINDOW", "rounded", false, {0.225f, -0.225f}, 0.45f, {"--scale=0.45", "--offset=0.225,-0.225"}},
      {"Rounded", "rounded", false, {0.1f, 0.f}, 1.f, {"--offset", "+.1,-0"}},
      {"Stripes", "stripes", true, {-1.f, 1.f}, 2.f, {"--scale", "2", "--offset", "-1,1."}},
      {"half", "half", false, {0.3f, 0.f}, 1.f, {"--scale", "1", "--offset", "0.3,0", "--swap"}},
      {"squares", "squares", true, {0.f, 0.f}, 1.5f, {"--offset", "0,0", "--scale", "1.5"}},
  };
  const Image& photo = *coffee.photo;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.join(u' ').toStdString());
    const QString out = Path("frame.png");
    const CliResult r = Cli(QStringList{"frame", PhotoPath("coffee.png"), out, "--frame", c.name} + c.args);
    ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty());

    // The picture comes from the resources built into the test, under the frame's picture name,
    // which may differ from the name shown: WINDOW uses rounded.
    const ImagePtr picture = ImageFromQImage(QImage(QStringLiteral(":/frames/%1.png").arg(c.picture)));
    ASSERT_TRUE(picture);
    const bool swap = c.args.contains("--swap");
    // Scale is relative to each side, so the vertical one is shrunk by 400/600 to keep the frame
    // square in pixels. For squares, 1.5 across gives 1.0 down.
    const FrameInputs in{picture.get(), c.offset, {c.scale, c.scale * 400.f / 600.f}, swap, c.repeat};
    const ImagePtr got = ReadPng(out);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Width(), 600);
    EXPECT_EQ(got->Height(), 400);
    // Compared inside EXPECT_TRUE, so a failure does not print 240,000 pixels.
    EXPECT_TRUE(got->Pixels32() == FrameReference(photo, in).Pixels32());
  }
  // The stripes reach past their unit square, so there the repeat shows.
  const ImagePtr stripes = ImageFromQImage(QImage(QStringLiteral(":/frames/stripes.png")));
  ASSERT_TRUE(stripes);
  // Makes sure that the stripes case above can tell a repeated frame from a single one: at this
  // offset and scale the two differ. The vertical scale 4/3 is 2 * 400/600.
  EXPECT_FALSE(
      FrameReference(photo, {stripes.get(), {-1.f, 1.f}, {2.f, 4.f / 3.f}, false, true}).Pixels32() ==
      FrameReference(photo, {stripes.get(), {-1.f, 1.f}, {2.f, 4.f / 3.f}, false, false}).Pixels32());
}

TEST_F(CliTest, AnUnknownFrameListsTheFrames) {
  const CliResult r = Cli({"frame", PhotoPath("coffee.png"), Path("out.png"), "--frame", "blob"});
  EXPECT_EQ(r.status, kCliUsage);
  ASSERT_EQ(Lines(r.err).size(), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.startsWith("halvane-cli: unknown frame 'blob': one of Circle, Heart, "))
      << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("Window (rounded)")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("Dots")) << r.err.toStdString();
  // The arguments are refused before anything is written, so the folder stays empty.
  EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

// Full size by default, whatever the app's working size; --max-side caps the longer side, aspect
// kept, on every command, and a picture within the cap keeps its size.
TEST_F(CliTest, WritesFullSizeUnlessMaxSideCapsItAndReplacesAnExistingOutput) {
  // A 5 : 2 picture larger than the app's working size. The channels vary with x and y, so the
  // picture is not flat.
  QImage large(2500, 1000, QImage::Format_RGB32);
  for (int y = 0; y < large.height(); ++y)
    for (int x = 0; x < large.width(); ++x) large.setPixel(x, y, qRgb(x % 256, y % 256, 90));
  const QString in = Path("large.png");
  ASSERT_TRUE(large.save(in, "png"));
  const QString out = Path("out.png");
  struct Case {
    QStringList args;
    QSize size;
  };
  // With a cap the longer side takes its value and the other follows: 1920 gives 1000 * 1920 /
  // 2500 = 768. A cap equal to the longer side changes nothing. "0601" is read as 601, just above
  // the photo's 600, and leaves its size alone.
  const Case cases[] = {
      {{"splash", in, out, "--filter", "200,30,30"}, {2500, 1000}},
      {{"swap", in, out, "--filter", "200,30,30=0,0,255"}, {2500, 1000}},
      {{"frame", in, out, "--frame", "circle"}, {2500, 1000}},
      {{"splash", in, out, "--filter", "200,30,30", "--max-side", "1920"}, {1920, 768}},
      {{"swap", in, out, "--max-side=1000", "--color-rest"}, {1000, 400}},
      {{"frame", in, out, "--frame", "heart", "--max-side", "100", "--swap"}, {100, 40}},
      {{"splash", in, out, "--max-side", "2500"}, {2500, 1000}},
      {{"splash", PhotoPath("coffee.png"), out, "--max-side", "0601"}, {600, 400}},
      {{"splash", PhotoPath("coffee.png"), out, "--max-side", "300", "--mask"}, {300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    // There is always an old file in the way, so reading a picture back proves that it was
    // replaced.
    WriteFile(out, "old");
    const CliResult r = Cli(c.args);
    ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
    const ImagePtr picture = ReadPng(out);
    ASSERT_TRUE(picture);
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), c.size);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"large.png", "out.png"}));  // no temporary left beside it
  }
}

// A PNG that only claims its size: the signature, a header chunk and a data chunk too short for
// any row.
QByteArray PngHeaderOnly(quint32 width, quint32 height) {
  const auto be32 = [](QByteArray& b, quint32 v) {
    for (int shift : {24, 16, 8, 0}) b.append(char((v >> shift) & 0xFF));
  };
  // The length is given so that the array is exactly the eight signature bytes.
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  // Appends one chunk: the length of the data, then type and data, then their CRC. The CRCs are
  // right, so a reader has no reason to reject the file before it learns the size.
  const auto chunk = [&](const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : body) {
      crc ^= quint8(ch);
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    be32(png, quint32(data.size()));
    png += body;
    be32(png, crc ^ 0xFFFFFFFFu);
  };
  QByteArray header;
  be32(header, width);
  be32(header, height);
  header.append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  chunk("IHDR", header);
  chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));  // an empty zlib stream
  chunk("IEND", {});
  return png;
}

// Past 50 megapixels IN is refused from its header, before its pixels take any memory, with
// --max-side or without.
TEST_F(CliTest, APictureOfMoreThan50MegapixelsIsRefusedInOneLine) {
  const QString in = Path("huge.png");
  // 10000 x 5001 is 50,010,000 pixels, just over the limit of 50 million.
  WriteFile(in, PngHeaderOnly(10000, 5001));
  // Checks that the header is readable, so the refusal below is about the size and not about a
  // malformed file.
  ASSERT_EQ(QImageReader(in).size(), QSize(10000, 5001));
  const QString out = Path("out.png");
  for (const QStringList& args : {QStringList{"splash", in, out, "--filter", "200,30,30"},
                                  QStringList{"swap", in, out, "--max-side", "1920"},
                                  QStringList{"frame", in, out, "--frame", "circle"}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    WriteFile(out, "keep");
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, kCliIoError);
    EXPECT_TRUE(r.out.isEmpty());
    ASSERT_EQ(Lines(r.err).size(), 1) << r.err.toStdString();
    // The whole line is compared, which also shows that the size in the message is the one from
    // the header.
    EXPECT_EQ(r.err.trimmed(),
              QStringLiteral("halvane-cli: cannot load %1: the picture is 10000 x 5001 pixels, more than the 50 "
                             "megapixels Halvane opens")
                  .arg(in));
    EXPECT_EQ(ReadAll(out), "keep");
  }
}

TEST_F(CliTest, FilterValuesAndTheirLimits) {
  // Good values, among them the ends of each range (channels 0 and 255, spread 1) and numbers
  // spelled with leading zeros, no leading digit or no digits after the point. Without a spread
  // the default applies.
  struct Case {
    const char* text;
    Color32 colour;
    float spread;
  };
  for (const Case& c :
       {Case{"200,30,30", {200, 30, 30, 255}, InitialSpread}, Case{"0,0,0:1", {0, 0, 0, 255}, 1.f},
        Case{"255,255,255:.05", {255, 255, 255, 255}, 0.05f}, Case{"007,8,9:0.5", {7, 8, 9, 255}, 0.5f},
        Case{"1,2,3:1.", {1, 2, 3, 255}, 1.f}}) {
    QString error;
    const std::optional<Filter> f = ParseCliFilter(QLatin1String(c.text), &error);
    ASSERT_TRUE(f) << c.text << ": " << error.toStdString();
    EXPECT_EQ(f->color.To32(), c.colour) << c.text;
    EXPECT_FLOAT_EQ(f->spread, c.spread) << c.text;
  }

  // Swap's form has the destination after "="; leading zeros are allowed there too.
  struct SwapCase {
    const char* text;
    Color32 colour;
    float spread;
    Color32 destination;
  };
  for (const SwapCase& c : {SwapCase{"200,30,30=0,0,255", {200, 30, 30, 255}, InitialSpread, {0, 0, 255, 255}},
                            SwapCase{"1,2,3:0.5=255,255,255", {1, 2, 3, 255}, 0.5f, {255, 255, 255, 255}},
                            SwapCase{"0,0,0:1=007,8,9", {0, 0, 0, 255}, 1.f, {7, 8, 9, 255}}}) {
    QString error;
    const std::optional<Filter> f = ParseCliSwapFilter(QLatin1String(c.text), &error);
    ASSERT_TRUE(f) << c.text << ": " << error.toStdString();
    EXPECT_EQ(f->color.To32(), c.colour) << c.text;
    EXPECT_FLOAT_EQ(f->spread, c.spread) << c.text;
    EXPECT_EQ(f->destination.To32(), c.destination) << c.text;
  }

  // As many filters as are allowed must be accepted. The next test gives one more and expects a
  // refusal.
  QStringList args{"splash", PhotoPath("coffee.png"), Path("25.png")};
  for (int i = 0; i < MAX_COLORS; ++i) args << "--filter" << QStringLiteral("%1,0,0").arg(i * 10);
  const CliResult r = Cli(args);
  EXPECT_EQ(r.status, kCliOk) << r.err.toStdString();
}

TEST_F(CliTest, BadArgumentsAreOneLineAndLeaveTheOutputAlone) {
  const QString in = PhotoPath("coffee.png");
  const QString out = Path("out.png");
  // The helpers put the extra arguments behind a complete command, so that a case differs from a
  // good one in the extras alone.
  const auto splash = [&](QStringList extra) { return QStringList{"splash", in, out} + extra; };
  QStringList tooMany = splash({});
  // Runs up to and including MAX_COLORS, so there is one filter too many, though each is good by
  // itself.
  for (int i = 0; i <= MAX_COLORS; ++i)
    tooMany << "--filter"
            << "200,30,30";
  // The same arguments with a good filter do succeed: each case fails for its own reason.
  ASSERT_EQ(Cli(splash({"--filter", "200,30,30:0.3"})).status, kCliOk);
  ASSERT_TRUE(QFile::remove(out));

  const auto swap = [&](QStringList extra) { return QStringList{"swap", in, out} + extra; };
  ASSERT_EQ(Cli(swap({"--filter", "200,30,30:0.3=0,0,255", "--color-rest"})).status, kCliOk);
  ASSERT_TRUE(QFile::remove(out));
  QStringList tooManySwaps = swap({});
  for (int i = 0; i <= MAX_COLORS; ++i)
    tooManySwaps << "--filter"
                 << "200,30,30=0,0,255";

  const auto frame = [&](QStringList extra) { return QStringList{"frame", in, out} + extra; };
  ASSERT_EQ(Cli(frame({"--frame", "heart", "--offset", "0.1,0.1", "--scale", "1", "--swap"})).status, kCliOk);
  ASSERT_TRUE(QFile::remove(out));

  // Wrong shapes of the command: missing or surplus paths, unknown options, options without a
  // value or given twice, and options that belong to another sub-command.
  const QList<QStringList> cases = {
      {},
      {"blur", in, out},
      {"splash"},
      {"splash", in},
      {"swap", in},
      splash({"extra"}),
      splash({"--color-rest"}),
      swap({"--mask"}),
      swap({"--filter"}),
      tooManySwaps,
      splash({"--bogus"}),
      splash({"-x"}),
      splash({"--filter"}),
      tooMany,
      {"frame", in},
      frame({}),
      frame({"--swap"}),
      frame({"--frame"}),
      frame({"--frame", "blob"}),
      frame({"--frame", ""}),
      frame({"--frame", "heart", "--frame", "star"}),
      frame({"--frame", "heart", "--scale", "1", "--scale", "1"}),
      frame({"--frame", "heart", "--offset", "0,0", "--offset", "0,0"}),
      frame({"--frame", "heart", "--filter", "200,30,30"}),
      frame({"--frame", "heart", "--mask"}),
      frame({"--frame", "heart", "--color-rest"}),
      frame({"--frame", "heart", "extra"}),
      splash({"--frame", "heart"}),
      splash({"--swap"}),
      splash({"--max-side"}),
      splash({"--max-side", "100", "--max-side", "100"}),
      splash({"--grey", "0.5", "--grey", "0.5"}),
      swap({"--grey", "0.5", "--color-rest"}),
      frame({"--frame", "heart", "--grey", "0.5"}),
      swap({"--scale", "1"}),
      swap({"--offset", "0,0"}),
      swap({"--swap"}),
      // The frame screen neither scales Half nor moves Squares.
      frame({"--frame", "half", "--scale", "1.5"}),
      frame({"--frame", "squares", "--offset", "0.1,0"}),
  };
  QList<QStringList> all = cases;
  // The scale runs from 0.45 to 2, so 0.44 and 2.01 lie just outside. Exponents, hexadecimal,
  // spaces, a line break and the words inf and nan are refused, though common number parsers take
  // some of them.
  for (const char* bad : {"", "0", "0.44", "2.01", "-1", "1e0", "inf", "nan", "1,5", " 1", "1 ", "1x", "1\n",
                          "0x1", "99999999999999999999999999999999999999999"})
    all << frame({"--frame", "heart", "--scale", QString::fromLatin1(bad)});
  // Within half the scale factor either way, each axis.
  for (const char* bad : {"", "0", "0,", ",0", "0,0,0", "0;0", "0.51,0", "0,-0.51", "a,b", "1e-1,0", "0,nan",
                          "0 ,0", "0, 0", "0,0\n", "--0.1,0", "0.5.1,0"})
    all << frame({"--frame", "heart", "--offset", QString::fromLatin1(bad)});
  // The cap must be a whole number above zero, written in digits alone. Both splash and frame are
  // given the bad values.
  for (const char* bad : {"", "0", "00", "-1", "+5", "1.5", "1e3", "0x10", " 100", "100 ", "100\n", "inf",
                          "99999999999999999999"})
    all << splash({"--max-side", QString::fromLatin1(bad)})
        << frame({"--frame", "heart", "--max-side", QString::fromLatin1(bad)});
  // Grey goes from 0 to 1. "+1" is refused here although an offset may carry a plus sign.
  for (const char* bad : {"", "-0.1", "1.01", "2", "1e-1", "nan", "inf", "0,5", " 0.5", "0.5\n", "+1", "0.5.1"})
    all << splash({"--grey", QString::fromLatin1(bad)}) << swap({"--grey", QString::fromLatin1(bad)});
  // The offset's limit is half the scale, so it moves with it: 0.225 at scale 0.45, which 0.23
  // exceeds, and 1 at scale 2, which 1.01 exceeds. With a fixed limit one of these two would pass.
  all << frame({"--frame", "heart", "--scale", "0.45", "--offset", "0.23,0"})
      << frame({"--frame", "heart", "--scale", "2", "--offset", "0,-1.01"});
  // The bad filter comes second, after a good one, so a tool that looked at the first alone would
  // be found out. The last entry is good for swap but not for splash.
  for (const char* bad : {"",
                          "200",
                          "200,30",
                          "200,30,",
                          "200,30,30,4",
                          ",30,30",
                          "256,0,0",
                          "-1,0,0",
                          "99999999999,0,0",
                          "a,b,c",
                          "0x10,0,0",
                          "200,30,30x",
                          " 200,30,30",
                          "200, 30,30",
                          "200,30,30:",
                          "200,30,30:0",
                          "200,30,30:0.0",
                          "200,30,30:-0.1",
                          "200,30,30:1.01",
                          "200,30,30:nan",
                          "200,30,30:inf",
                          "200,30,30:1e-1",
                          "200,30,30:0.2x",
                          "200,30,30:0,2",
                          "200,30,30:0.1:0.2",
                          "200;30;30",
                          "200,30,30\n",
                          "200,30\n,30",
                          "200,30,30=0,0,255"})
    all << splash({"--filter", "200,30,30", "--filter", QString::fromLatin1(bad)});
  // The destination part; the colour and spread before it are parsed as splash's above.
  for (const char* bad : {"200,30,30",
                          "200,30,30:0.2",
                          "200,30,30=",
                          "=0,0,255",
                          "200,30,30==0,0,255",
                          "200,30,30=0,0",
                          "200,30,30=0,0,255,0",
                          "200,30,30=0,0,256",
                          "200,30,30=-1,0,0",
                          "200,30,30=99999999999,0,0",
                          "200,30,30=a,b,c",
                          "200,30,30=0x10,0,0",
                          "200,30,30=0,0,255x",
                          "200,30,30= 0,0,255",
                          "200,30,30 =0,0,255",
                          "200,30,30=0,0,255:0.2",
                          "200,30,30=0,0,255=1,1,1",
                          "200,30,30:0=0,0,255",
                          "200,30,30:1.01=0,0,255",
                          "256,30,30=0,0,255",
                          "200,30,30=0,0,255\n"})
    all << swap({"--filter", "200,30,30=0,0,255", "--filter", QString::fromLatin1(bad)});

  for (const QStringList& args : all) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    // Runs twice, first with no OUT and then with one holding "keep": a refused command must
    // neither create the file nor touch it.
    for (const bool outExists : {false, true}) {
      if (outExists) WriteFile(out, "keep");
      const CliResult r = Cli(args);
      EXPECT_EQ(r.status, kCliUsage);
      EXPECT_TRUE(r.out.isEmpty());
      const QStringList lines = Lines(r.err);
      ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
      EXPECT_TRUE(lines[0].startsWith("halvane-cli: ")) << lines[0].toStdString();
      if (outExists) {
        EXPECT_EQ(ReadAll(out), "keep");
        // Removed before the folder is checked, and so that the next case starts without it.
        QFile::remove(out);
      } else {
        EXPECT_FALSE(QFile::exists(out));
      }
      EXPECT_TRUE(Entries(dir.path()).isEmpty()) << Entries(dir.path()).join(' ').toStdString();
    }
  }
}

TEST_F(CliTest, UnreadableInputOrUnwritableOutputIsOneLineAndLeavesNothing) {
  WriteFile(Path("notes.png"), "not a picture");
  WriteFile(Path("afile"), "x");
  ASSERT_TRUE(QDir(dir.path()).mkpath("adir"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("readonly"));
  ASSERT_TRUE(QFile::setPermissions(Path("readonly"), QFile::ReadOwner | QFile::ExeOwner));
  // Asks the system instead of looking at the mode, since root may write whatever the mode says.
  const bool readonlyHolds = ::access(Path("readonly").toLocal8Bit().constData(), W_OK) != 0;  // not as root

  struct Case {
    QString in, out, named;  // `named`: the path the error line names
  };
  const QString good = PhotoPath("coffee.png");
  const QString out = Path("out.png");
  // The named path of the second entry is written with the line break as the four characters \x0a,
  // since a raw one would split the message in two.
  std::vector<Case> cases = {
      {Path("missing.png"), out, Path("missing.png")},
      {Path("line\nbreak.png"), out, "line\\x0abreak.png"},  // still one line
      {PhotoPath("broken-truncated.jpg"), out, PhotoPath("broken-truncated.jpg")},
      {Path("notes.png"), out, Path("notes.png")},
      {Path("adir"), out, Path("adir")},
      {good, Path("nodir/out.png"), Path("nodir/out.png")},
      {good, Path("adir"), Path("adir")},
      {good, Path("afile/out.png"), Path("afile/out.png")},
  };
  // Added only where the permission really holds; otherwise the write would succeed and the case
  // would fail wrongly.
  if (readonlyHolds) cases.push_back({good, Path("readonly/out.png"), Path("readonly/out.png")});

  // Taken after the fixtures are made, so that later listings must be the same: no output, no
  // temporary file, nothing lost.
  const QStringList before = Entries(dir.path());
  for (const Case& c : cases)
    for (const bool framing : {false, true}) {
      SCOPED_TRACE((c.in + " -> " + c.out).toStdString() + (framing ? " frame" : " splash"));
      // Where OUT is the ordinary file and IN is at fault, an old file there has to survive. In
      // the other cases OUT cannot be written, so there is nothing to put there first.
      const bool outIsFile = c.out == out;
      if (outIsFile) WriteFile(out, "keep");
      const CliResult r = Cli(framing ? QStringList{"frame", c.in, c.out, "--frame", "circle"}
                                      : QStringList{"splash", c.in, c.out, "--filter", "200,30,30"});
      EXPECT_EQ(r.status, kCliIoError);
      const QStringList lines = Lines(r.err);
      ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
      EXPECT_TRUE(lines[0].startsWith("halvane-cli: ")) << lines[0].toStdString();
      EXPECT_TRUE(lines[0].contains(c.named)) << lines[0].toStdString();
      if (outIsFile) {
        EXPECT_EQ(ReadAll(out), "keep");
        QFile::remove(out);
      }
      EXPECT_EQ(Entries(dir.path()), before);
      EXPECT_TRUE(Entries(Path("adir")).isEmpty());
      EXPECT_TRUE(Entries(Path("readonly")).isEmpty());
    }
  // The folder gets its write permission back for the clean-up of the temporary folder.
  QFile::setPermissions(Path("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(CliTest, AJpegOutIsTheFileTheAppWouldSave) {
  // A camera photo: turned a quarter, dated, with a position.
  const QString in = Path("camera.jpg");
  WriteFile(in, test::WithApp1Segment(ReadAll(PhotoPath("rocket.jpg")), test::CameraExif(6, true)));
  // The format follows from the ending of OUT, in either case of letters.
  for (const char* name : {"out.jpg", "out.JPEG"}) {
    SCOPED_TRACE(name);
    const CliResult jpg = Cli({"splash", in, Path(name), "--filter", "200,30,30"});
    ASSERT_EQ(jpg.status, kCliOk) << jpg.err.toStdString();
    const QByteArray bytes = ReadAll(Path(name));
    const test::JpegInfo info = test::InspectJpeg(bytes);
    ASSERT_TRUE(info.ok);
    // The stored picture is 640 x 427; the quarter turn has been applied to the pixels, so the
    // sides are exchanged.
    EXPECT_EQ(QSize(info.width, info.height), QSize(427, 640));
    // Equal factors for the three components mean that the colour channels are kept at full
    // resolution.
    EXPECT_EQ(info.hSampling, std::vector<int>({1, 1, 1}));
    EXPECT_EQ(info.vSampling, std::vector<int>({1, 1, 1}));
    EXPECT_TRUE(info.allQuantOnes);
    EXPECT_FALSE(info.progressive);
    const test::ExifFields exif = test::ReadExifFields(info.exif);
    // The pixels are already upright, so the tag has to say 1; with the old value a viewer would
    // turn the picture a second time.
    EXPECT_EQ(exif.orientation, 1);
    EXPECT_EQ(exif.dateTimeOriginal, "2024:05:06 07:08:09");
    EXPECT_EQ(exif.model, "Six TL");
    // Date and camera model are kept, but the position is left out.
    EXPECT_EQ(exif.gpsEntries, 0);

    // The same picture as PNG, saved the way the gallery saves with its recipe: byte for byte the
    // same JPEG.
    ASSERT_EQ(Cli({"splash", in, Path("out.png"), "--filter", "200,30,30", "--save-recipe", Path("r.json")}).status,
              kCliOk);
    const ImagePtr picture = ReadPng(Path("out.png"));
    ASSERT_TRUE(picture);
    QString error;
    // The Exif block is cut out of IN: it starts after six bytes, two for the start of the image,
    // two for the segment's marker and two for its length. The recipe comes from the PNG run
    // above, as the JPEG carries it as well.
    EXPECT_EQ(bytes, EncodeSaveJpeg(*picture,
                                    {ReadAll(in).mid(6, test::CameraExif(6, true).size()), false, ReadAll(Path("r.json"))},
                                    &error));
  }
}

TEST_F(CliTest, AScanBombIsOneLineAndNoOutput) {
  // A hostile JPEG from the shared helpers: it has to be turned down like any unreadable picture,
  // with one line and no OUT.
  WriteFile(Path("scans.jpg"), test::ScanBombJpeg());
  const CliResult r = Cli({"splash", Path("scans.jpg"), Path("out.jpg"), "--filter", "200,30,30"});
  EXPECT_EQ(r.status, kCliIoError);
  const QStringList lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
  EXPECT_TRUE(lines[0].contains("not a picture Halvane can open")) << lines[0].toStdString();
  EXPECT_FALSE(QFile::exists(Path("out.jpg")));
}

// Help wins over whatever else is wrong: "splash a --help" lacks OUT and the last case names no
// known frame, yet both give the text on standard output and succeed.
TEST(Cli, HelpGoesToStdout) {
  for (const QStringList& args :
       {QStringList{"--help"}, QStringList{"splash", "-h"}, QStringList{"splash", "a", "--help"},
        QStringList{"swap", "-h"}, QStringList{"frame", "--frame", "blob", "-h"}}) {
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, kCliOk);
    EXPECT_TRUE(r.out.startsWith("Usage: halvane-cli splash IN OUT")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\n       halvane-cli swap IN OUT")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\n       halvane-cli frame IN OUT --frame NAME")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Window (rounded)")) << r.out.toStdString();  // the app's frames
    EXPECT_TRUE(r.out.contains("\n  --max-side N ")) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
  }
}

// The real binary: quiet on success, and a failure is one line on stderr, the loader's own log
// line included in none.
TEST_F(CliTest, BinaryIsQuietOnSuccessAndFailsWithOneLine) {
  // A separate process is needed here, as a log line from a library would go to the real standard
  // error, past the strings that Cli collects.
  const auto run = [](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(HALVANE_CLI_PATH), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return CliResult{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                     QString::fromUtf8(p.readAllStandardOutput()),
                     QString::fromUtf8(p.readAllStandardError())};
  };
  const QString out = Path("out.png");
  const CliResult ok = run({"splash", PhotoPath("coffee.png"), out, "--filter", FilterArg(coffee.cup)});
  EXPECT_EQ(ok.status, kCliOk) << ok.err.toStdString();
  EXPECT_TRUE(ok.out.isEmpty() && ok.err.isEmpty()) << ok.out.toStdString() << ok.err.toStdString();
  EXPECT_EQ(QImageReader(out).size(), QSize(600, 400));

  const QString swapped = Path("swapped.png");
  const CliResult swap =
      run({"swap", PhotoPath("coffee.png"), swapped, "--filter", FilterArg(coffee.cup) + "=0,0,255", "--color-rest"});
  EXPECT_EQ(swap.status, kCliOk) << swap.err.toStdString();
  EXPECT_TRUE(swap.out.isEmpty() && swap.err.isEmpty()) << swap.out.toStdString() << swap.err.toStdString();
  EXPECT_EQ(QImageReader(swapped).size(), QSize(600, 400));

  // The frames are the binary's own.
  const QString framed = Path("framed.png");
  const CliResult frame =
      run({"frame", PhotoPath("coffee.png"), framed, "--frame", "star", "--scale", "0.7"});
  EXPECT_EQ(frame.status, kCliOk) << frame.err.toStdString();
  EXPECT_TRUE(frame.out.isEmpty() && frame.err.isEmpty())
      << frame.out.toStdString() << frame.err.toStdString();
  EXPECT_EQ(QImageReader(framed).size(), QSize(600, 400));

  // The file is cut off, so the loader itself fails; the tool must still print one line in all.
  const CliResult bad = run({"splash", PhotoPath("broken-truncated.jpg"), out});
  EXPECT_EQ(bad.status, kCliIoError);
  EXPECT_TRUE(bad.out.isEmpty());
  EXPECT_EQ(Lines(bad.err).size(), 1) << bad.err.toStdString();
  EXPECT_TRUE(bad.err.startsWith("halvane-cli: cannot load ")) << bad.err.toStdString();

  const CliResult usage = run({"splash", PhotoPath("coffee.png"), out, "--filter", "1,2"});
  EXPECT_EQ(usage.status, kCliUsage);
  EXPECT_EQ(Lines(usage.err).size(), 1) << usage.err.toStdString();
}

}  // namespace

TEST_F(CliTest, StrokesOutOfShapeOrOutsideInAreOneLineErrors) {
  const QString in = PhotoPath("coffee.png");  // 600 x 400
  const QString out = Path("out.png");
  // The accepted limits: 599,399 is the last pixel of a 600 x 400 photo and 1000 the largest size.
  // With this run good, each case below fails for its own reason.
  ASSERT_EQ(Cli({"splash", in, out, "--stroke", "paint:10:599,399", "--stroke", "erase:1000:0,0;5,5"}).status,
            kCliOk);
  ASSERT_TRUE(QFile::remove(out));
  struct Case {
    QStringList args;
    const char* says;
  };
  // Errors of form all get the same hint. Size and position have messages of their own. Points
  // count from zero, so x = 600 is already one past the edge, and in the last stroke the second of
  // two points is at fault.
  const Case cases[] = {
      {{"--stroke", "draw:10:5,5"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:10"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:10:"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:10:5"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:10:5,5;"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:10:5,5:6,6"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:10:-5,5"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:1.5:5,5"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "Paint:10:5,5"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:10:5,5\n"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:10:99999999999,5"}, "expected paint:SIZE:X,Y"},
      {{"--stroke", "paint:0:5,5"}, "SIZE must be 1..1000"},
      {{"--stroke", "paint:1001:5,5"}, "SIZE must be 1..1000"},
      {{"--stroke", "paint:10:600,5"}, "point 600,5 lies outside IN (600 x 400)"},
      {{"--stroke", "erase:10:5,5;5,400"}, "point 5,400 lies outside IN (600 x 400)"},
      {{"--stroke"}, "missing value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const CliResult r = Cli(QStringList{"splash", in, out} + c.args);
    EXPECT_EQ(r.status, kCliUsage);
    const QStringList lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String(c.says), Qt::CaseInsensitive)) << lines[0].toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
  for (const char* command : {"swap", "frame"}) {
    const CliResult r = Cli({command, in, out, "--frame", "heart", "--stroke", "paint:10:5,5"});
    EXPECT_EQ(r.status, kCliUsage);
    EXPECT_TRUE(r.err.contains("takes no --stroke")) << r.err.toStdString();
  }
}

// A HEIC's size is known only once the decode helper has read it: its strokes and points are placed
// then, in the picture as shown (stored 640 x 427, turned upright to 427 x 640), and checked against it.
TEST_F(CliTest, AStrokeOrAFiltersPointsOnAHeicArePlacedInThePictureAsShown) {
  const QString out = Path("mask.png");
  // The filter is a green with a narrow spread that leaves the checked points unmatched, so alpha
  // is 255 there except where the stroke paints.
  const CliResult r = Cli({"splash", PhotoPath("rocket-rotated.heic"), out, "--filter", "0,255,0:0.05", "--plain",
                           "--mask", "--stroke", "paint:41:100,500"});
  ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
  const ImagePtr mask = ReadPng(out);
  ASSERT_TRUE(mask);
  ASSERT_EQ(QSize(mask->Width(), mask->Height()), QSize(427, 640));
  // Takes y from the top, as the command line does, and turns it into the picture's row from the
  // bottom: 500 in 640 rows is row 139.
  const auto at = [&](int x, int y) { return mask->GetPixel32(x, mask->Height() - 1 - y).a; };
  EXPECT_EQ(at(100, 500), 0);    // painted back
  EXPECT_EQ(at(100, 100), 255);  // nothing where y would count from the bottom
  EXPECT_EQ(at(300, 500), 255);
  // x = 500 would fit the stored width of 640 but not the 427 of the picture as shown, so the
  // refusal proves which size is used.
  const CliResult outside = Cli({"splash", PhotoPath("rocket-rotated.heic"), Path("x.png"), "--filter", "0,255,0",
                                 "--stroke", "paint:10:500,100"});
  EXPECT_EQ(outside.status, kCliUsage);
  EXPECT_TRUE(outside.err.contains("lies outside IN (427 x 640)")) << outside.err.toStdString();
  EXPECT_FALSE(QFile::exists(Path("x.png")));
  // A filter's points wait for the decode too: placed in the picture as shown, relative to it, in
  // their filter's place among the others, and checked against it.
  const CliResult points = Cli({"splash", PhotoPath("rocket-rotated.heic"), Path("p.png"), "--filter", "0,0,255",
                                "--filter", "0,255,0@10,500;426,639", "--save-recipe", Path("p.json")});
  ASSERT_EQ(points.status, kCliOk) << points.err.toStdString();
  QFile saved(Path("p.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  QString why;
  const std::optional<Recipe> recipe = RecipeFromJson(saved.readAll(), &why);
  ASSERT_TRUE(recipe) << why.toStdString();
  ASSERT_EQ(recipe->filters.size(), 2u);
  EXPECT_EQ(recipe->filters[0].scope, FilterScope::Everywhere);
  EXPECT_EQ(recipe->filters[1].scope, FilterScope::OnlyHere);
  ASSERT_EQ(recipe->filters[1].points.size(), 2u);
  // A point is held as the centre of its pixel divided by the side: pixel 10 of 427 becomes 10.5 /
  // 427.
  EXPECT_FLOAT_EQ(recipe->filters[1].points[0].x, 10.5f / 427);
  EXPECT_FLOAT_EQ(recipe->filters[1].points[0].y, 500.5f / 640);
  EXPECT_FLOAT_EQ(recipe->filters[1].points[1].x, 426.5f / 427);
  const CliResult beyond = Cli({"splash", PhotoPath("rocket-rotated.heic"), Path("x.png"), "--filter", "0,255,0@500,10"});
  EXPECT_EQ(beyond.status, kCliUsage);
  EXPECT_TRUE(beyond.err.contains("lies outside IN (427 x 640)")) << beyond.err.toStdString();
  EXPECT_FALSE(QFile::exists(Path("x.png")));
}

TEST_F(CliTest, AStrokePaintsTheMaskOverTheBakeInInsOwnPixelsFromTheTopLeft) {
  // IN over 1920 on a side, so the CLI may work on it smaller: the stroke scales with it.
  QImage large(2400, 1600, QImage::Format_RGB32);
  large.fill(qRgb(200, 30, 30));
  const QString in = Path("red.png");
  ASSERT_TRUE(large.save(in, "png"));
  const QString out = Path("mask.png");
  // The filter keeps all the red (alpha 0); the erase greys a disc 200 across whose centre is 300
  // pixels from IN's left and 400 from its top; a paint inside it brings a smaller disc back.
  const CliResult r = Cli({"splash", in, out, "--filter", "200,30,30", "--mask", "--stroke",
                           "erase:201:250,400;300,400", "--stroke", "paint:41:300,400"});
  ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
  const ImagePtr mask = ReadPng(out);
  ASSERT_TRUE(mask);
  // The factor between IN and the mask. It is 1 when the tool works at full size; the test accepts
  // a smaller mask too, provided both sides shrink alike.
  const double k = mask->Width() / 2400.0;
  ASSERT_NEAR(mask->Height() / 1600.0, k, 1e-3);
  // A point of IN, from the top-left, as the mask's pixel (rows from the bottom).
  const auto at = [&](double x, double y) {
    return mask->GetPixel32(int(x * k), mask->Height() - 1 - int(y * k)).a;
  };
  // The discs have radii of about 20 and 100. Below the centre at 300,400, 15 pixels lie in the
  // paint, 30 and 90 in the erase alone, and 110 beyond both. To the left, x = 160 is 140 from
  // that centre but 90 from the erase's first point at 250, while 140 is 110 from it.
  EXPECT_EQ(at(300, 400), 0);  // the paint
  EXPECT_EQ(at(300, 415), 0);
  EXPECT_EQ(at(300, 430), 255);  // the erase around it
  EXPECT_EQ(at(300, 490), 255);
  EXPECT_EQ(at(300, 510), 0);    // past the erase: the bake
  EXPECT_EQ(at(160, 400), 255);  // the first point's disc reaches left of the second's
  EXPECT_EQ(at(140, 400), 0);
  EXPECT_EQ(at(300, 1200), 0);  // nothing where Y would be counted from the bottom
  EXPECT_EQ(at(1000, 1000), 0);

  // Pixel for pixel, the replay of the same strokes (rows from the bottom) at the mask's size.
  std::vector<Color32> expected(static_cast<std::size_t>(mask->Width()) * mask->Height(),
                                Color32{200, 30, 30, 0});
  // The same strokes in the order given, with y counted from the bottom of IN's 1600 rows: 1599 -
  // 400 = 1199. Order matters, as the paint restores part of what was erased.
  const std::vector<BrushStroke> strokes = {
      {BrushStroke::Mode::Erase, 201, 0.f, {{250, 1599 - 400}, {300, 1599 - 400}}},
      {BrushStroke::Mode::Paint, 41, 0.f, {{300, 1599 - 400}}}};
  // Starts from alpha 0 everywhere, since the filter matches the whole flat picture, and draws the
  // strokes of the 2400 x 1600 picture at the mask's size.
  ReplayStrokes(strokes, 2400, 1600, expected, mask->Width(), mask->Height());
  int wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) wrong += mask->Pixels32()[i].a != expected[i].a;
  EXPECT_EQ(wrong, 0);
}

// The stroke check and the decode read IN's orientation through one door: a PNG whose eXIf turns
// it a quarter takes a stroke inside the picture as shown (outside it as stored), and comes out
// turned.
TEST_F(CliTest, TheStrokeCheckAndTheDecodeAgreeOnTheTurn) {
  // Stored 60 x 20 and shown 20 x 60. The stroke at 10,50 lies below the stored height of 20, so
  // it passes only when the check knows of the turn.
  QImage stored(60, 20, QImage::Format_RGB32);
  stored.fill(QColor(200, 30, 30));
  // Big-endian TIFF block with one entry: orientation 6.
  const QByteArray tiff("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
  const QString in = Path("turned.png");
  WriteFile(in, test::PngWithChunk(test::Encoded(stored, "png"), "eXIf", tiff));
  const QString out = Path("out.png");
  const CliResult r = Cli({"splash", in, out, "--filter", "200,30,30", "--stroke", "erase:4:10,50"});
  EXPECT_EQ(r.status, kCliOk) << r.err.toStdString();
  const ImagePtr got = ReadPng(out);
  ASSERT_TRUE(got);
  EXPECT_EQ(QSize(got->Width(), got->Height()), QSize(20, 60));
  // Erased near (10, 50) from the top: grey there, red elsewhere.
  const Color32 erased = got->GetPixel32(10, 59 - 50), kept = got->GetPixel32(10, 59 - 10);
  EXPECT_EQ(erased.r, erased.g);
  EXPECT_GT(kept.r, kept.g + 100);
}

// --save-recipe writes the edit the sub-command made; apply of it makes the same pixels, at the
// same size, from the same IN.
TEST_F(CliTest, ApplyOfASavedRecipeMakesTheSamePicture) {
  const QString cup = FilterArg(coffee.cup, "0.25");
  // Among the cases are filters with and without cleaning, strokes, the brush options, the grey
  // level, a size cap, a mask and the frame's placement. An option missing from the recipe would
  // change the second picture, as apply is given nothing but the recipe.
  const QStringList cases[] = {
      {"splash", "--filter", cup, "--filter", FilterArg(coffee.crema, "0.1"), "--max-side", "300"},
      {"splash", "--filter", cup, "--plain", "--stroke", "paint:40:30,350;80,350", "--stroke", "erase:30:90,250"},
      {"splash", "--filter", cup, "--mask", "--stroke", "paint:20:300,200"},
      {"splash", "--filter", cup, "--brush-hardness", "0.3", "--brush-opacity", "0.6", "--brush-smart", "--stroke",
       "paint:60:190,180;250,180", "--stroke", "erase:30:90,250"},
      {"splash", "--filter", cup, "--grey", "0.35", "--max-side", "200"},
      {"swap", "--filter", cup + "=26,51,230", "--color-rest"},
      {"swap", "--filter", cup + "=26,51,230", "--grey", "0", "--max-side", "200"},
      {"swap", "--filter", cup + "=255,255,255", "--plain", "--max-side", "200"},
      {"frame", "--frame", "heart", "--scale", "0.8", "--offset", "-0.1,0.2", "--swap"},
  };
  for (const QStringList& c : cases) {
    SCOPED_TRACE(c.join(' ').toStdString());
    const QString made = Path("made.png"), applied = Path("applied.png"), recipe = Path("edit.json");
    // The sub-command is the first word of the case and its options are the rest; IN and OUT go
    // between them.
    QStringList args{c[0], PhotoPath("coffee.png"), made};
    args << c.mid(1) << "--save-recipe" << recipe;
    const CliResult saved = Cli(args);
    ASSERT_EQ(saved.status, kCliOk) << saved.err.toStdString();
    const CliResult r = Cli({"apply", recipe, PhotoPath("coffee.png"), applied});
    ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty());
    // The files are compared and not just the pixels, so size, alpha and encoding have to agree as
    // well.
    EXPECT_EQ(ReadAll(applied), ReadAll(made));
  }
}

// Each --brush-* option sets the strokes after it, not those before; the saved recipe holds them,
// also for strokes that wait for IN's decode.
TEST_F(CliTest, TheBrushOptionsSetTheStrokesAfterThem) {
  // On a recipe that cannot be read this gives an empty list, so the caller's check of the count
  // fails instead of a null value being used.
  const auto strokesOf = [](const QString& path) {
    QString error;
    const std::optional<Recipe> r = RecipeFromJson(ReadAll(path), &error);
    EXPECT_TRUE(r) << error.toStdString();
    return r ? r->strokes.list : std::vector<RecipeStroke>{};
  };
  const QString recipe = Path("brush.json");
  const CliResult r = Cli({"splash", PhotoPath("coffee.png"), Path("out.png"), "--stroke", "paint:20:30,30",
                           "--brush-hardness", "0.25", "--brush-opacity", "0.5", "--stroke", "paint:20:60,60",
                           "--brush-smart", "--brush-opacity", "1", "--stroke", "erase:10:90,90", "--save-recipe",
                           recipe});
  ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
  const std::vector<RecipeStroke> list = strokesOf(recipe);
  ASSERT_EQ(list.size(), 3u);
  const struct {
    float hardness, opacity;
    // The first stroke comes before any option and has the defaults. The second has both values.
    // The third keeps the hardness of 0.25, which was not set again, while the opacity went back
    // to 1 and smart was turned on.
    bool smart;
  } want[] = {{1.f, 1.f, false}, {0.25f, 0.5f, false}, {0.25f, 1.f, true}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(list[i].hardness, want[i].hardness) << i;
    EXPECT_FLOAT_EQ(list[i].opacity, want[i].opacity) << i;
    EXPECT_EQ(list[i].smart, want[i].smart) << i;
  }

  // A HEIC's strokes are placed after its decode, with their brush: half the way to colour.
  const QString mask = Path("mask.png"), heicRecipe = Path("heic.json");
  const CliResult heic = Cli({"splash", PhotoPath("rocket-rotated.heic"), mask, "--filter", "0,255,0:0.05", "--plain",
                              "--mask", "--brush-opacity", "0.5", "--stroke", "paint:41:100,500", "--save-recipe",
                              heicRecipe});
  ASSERT_EQ(heic.status, kCliOk) << heic.err.toStdString();
  const ImagePtr got = ReadPng(mask);
  ASSERT_TRUE(got);
  // The pixel is unmatched, so its alpha starts at 255. Half opacity takes it half the way to 0,
  // which is 127.5 and is rounded up to 128.
  EXPECT_EQ(got->GetPixel32(100, got->Height() - 1 - 500).a, 128);
  ASSERT_EQ(strokesOf(heicRecipe).size(), 1u);
  EXPECT_FLOAT_EQ(strokesOf(heicRecipe)[0].opacity, 0.5f);

  const struct {
    QStringList args;
    const char* message;
  } bad[] = {
      {{"--brush-hardness", "2"}, "bad --brush-hardness '2': H must be a number from 0 to 1"},
      {{"--brush-opacity", "half"}, "bad --brush-opacity 'half': O must be a number from 0 to 1"},
      {{"--brush-opacity", "-0.1"}, "bad --brush-opacity '-0.1': O must be a number from 0 to 1"},
  };
  for (const auto& c : bad) {
    // Each bad option is followed by a good stroke, so the option's value is the one thing wrong.
    const CliResult e = Cli(QStringList{"splash", PhotoPath("coffee.png"), Path("bad.png")} + c.args +
                            QStringList{"--stroke", "paint:20:30,30"});
    EXPECT_EQ(e.status, kCliUsage);
    EXPECT_TRUE(e.err.contains(QLatin1String(c.message))) << e.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("bad.png")));
  }
  const CliResult swap = Cli({"swap", PhotoPath("coffee.png"), Path("bad.png"), "--filter", "1,2,3=4,5,6", "--brush-smart"});
  EXPECT_EQ(swap.status, kCliUsage);
  EXPECT_TRUE(swap.err.contains("swap takes no --brush-smart")) << swap.err.toStdString();
}

// --filter's points: the form, the limits and what they are held as (relative to IN, from its top-left).
TEST_F(CliTest, FilterPointsAndTheirLimits) {
  // The parser needs IN's size both to refuse points outside it and to hold the others as
  // fractions.
  const QSize in(160, 100);
  struct Case {
    const char* text;
    bool swap;
    // An empty list stands for a text that must be refused. With swap set it goes to the parser
    // that requires a destination, so the same "200,30,30@40,50" is good for one and bad for the
    // other.
    std::vector<Vec2> points;  // empty: fails
  } cases[] = {
      {"200,30,30@40,50", false, {{40.5f / 160, 50.5f / 100}}},
      {"200,30,30:0.3@0,0;159,99", false, {{0.5f / 160, 0.5f / 100}, {159.5f / 160, 99.5f / 100}}},
      {"200,30,30@40,50=0,0,255", true, {{40.5f / 160, 50.5f / 100}}},
      {"200,30,30@", false, {}},
      {"200,30,30@40", false, {}},
      {"200,30,30@40,50;", false, {}},
      {"200,30,30@-1,5", false, {}},
      {"200,30,30@40.5,5", false, {}},
      {"200,30,30@160,5", false, {}},
      {"200,30,30@5,100", false, {}},
      {"200,30,30@40,50 ", false, {}},
      {"200,30,30@40,50", true, {}},
      {"200,30,30=0,0,255@40,50", true, {}},
      {"200,30,30@40,50:0.3", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QString error;
    const std::optional<Filter> f = c.swap ? ParseCliSwapFilter(QLatin1String(c.text), &error, in)
                                           : ParseCliFilter(QLatin1String(c.text), &error, in);
    // For a refused text the start of the message is checked and the rest is skipped, as there is
    // no filter to look into.
    if (c.points.empty()) {
      EXPECT_FALSE(f);
      EXPECT_TRUE(error.startsWith(QStringLiteral("bad --filter '"))) << error.toStdString();
      continue;
    }
    ASSERT_TRUE(f) << error.toStdString();
    EXPECT_EQ(f->scope, FilterScope::OnlyHere);
    ASSERT_EQ(f->points.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_FLOAT_EQ(f->points[i].x, c.points[i].x);
      EXPECT_FLOAT_EQ(f->points[i].y, c.points[i].y);
    }
  }
  // One point and kMaxFilterPoints - 1 more, so exactly as many as allowed. The extra 1,1 lies
  // inside the picture, so its refusal can be about the count alone.
  QString many = QStringLiteral("200,30,30@0,0");
  for (int i = 1; i < kMaxFilterPoints; ++i) many += QStringLiteral(";%1,0").arg(i);
  QString error;
  EXPECT_TRUE(ParseCliFilter(many, &error, in)) << error.toStdString();
  EXPECT_FALSE(ParseCliFilter(many + QStringLiteral(";1,1"), &error, in));
  const std::optional<Filter> plain = ParseCliFilter(QStringLiteral("200,30,30"), &error, in);
  ASSERT_TRUE(plain);
  // Without "@" the filter works on the whole picture, even though a size was passed in.
  EXPECT_EQ(plain->scope, FilterScope::Everywhere);
  EXPECT_TRUE(plain->points.empty());
}

// Two red discs on grey: a point keeps its disc and greys the other, in splash and swap; without a
// point both stay; a point outside IN is refused; the saved recipe applies to the same pixels.
TEST_F(CliTest, FilterPointsKeepOnlyTheirRegions) {
  const QString in = PhotoPath("two-red-discs.png");
  const QString out = Path("out.png"), recipe = Path("scope.json"), applied = Path("applied.png");
  // The discs are looked up at x = 40 on the left and x = 120 on the right. The point 5,5 lies on
  // the grey ground in no disc, so both discs lose their colour there.
  struct Case {
    QStringList args;
    bool leftKept, rightKept;
  } cases[] = {
      {{"splash", in, out, "--filter", "200,30,30:0.3@40,50"}, true, false},
      {{"splash", in, out, "--filter", "200,30,30:0.3@120,50"}, false, true},
      {{"splash", in, out, "--filter", "200,30,30:0.3@40,50;120,50"}, true, true},
      {{"splash", in, out, "--filter", "200,30,30:0.3"}, true, true},
      {{"splash", in, out, "--filter", "200,30,30:0.3@5,5"}, false, false},
      {{"swap", in, out, "--filter", "200,30,30:0.3@120,50=30,30,220"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliResult r = Cli(c.args + QStringList{"--save-recipe", recipe});
    ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
    const ImagePtr picture = ReadPng(out);
    ASSERT_TRUE(picture);
    // Rows from the bottom in the picture; the discs lie on IN's row 50 from the top.
    const int y = picture->Height() - 1 - 50;
    for (const auto& [x, kept] : {std::pair{40, c.leftKept}, std::pair{120, c.rightKept}}) {
      const Color32 p = picture->GetPixel32(x, y);
      // A disc counts as kept when its channels are not all equal, which serves splash, where it
      // stays red, and swap, where it turns blue.
      EXPECT_EQ(p.r != p.g || p.g != p.b, kept) << x << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    const CliResult a = Cli({"apply", recipe, in, applied});
    ASSERT_EQ(a.status, kCliOk) << a.err.toStdString();
    EXPECT_EQ(ReadAll(applied), ReadAll(out));
  }
  // The picture is 160 wide, so 160 is the first column outside it.
  const CliResult outside = Cli({"splash", in, Path("no.png"), "--filter", "200,30,30@160,50"});
  EXPECT_EQ(outside.status, kCliUsage);
  EXPECT_TRUE(outside.err.contains(QStringLiteral("lies outside IN (160 x 100)"))) << outside.err.toStdString();
  EXPECT_FALSE(QFile::exists(Path("no.png")));
}

// A JPEG the CLI writes carries its recipe: `recipe` prints it, apply takes it from the picture,
// and a picture without one (or with a damaged one) is one line and status 1.
TEST_F(CliTest, TheRecipeOfASavedJpegPrintsAndApplies) {
  const QString saved = Path("saved.jpg"), json = Path("edit.json");
  ASSERT_EQ(Cli({"splash", PhotoPath("coffee.png"), saved, "--filter", FilterArg(coffee.cup, "0.25"), "--stroke",
                 "paint:40:30,350;80,350", "--save-recipe", json})
                .status,
            kCliOk);
  const CliResult printed = Cli({"recipe", saved});
  ASSERT_EQ(printed.status, kCliOk) << printed.err.toStdString();
  // The printed text is the saved file to the byte, so sending it to a file gives a recipe that
  // apply accepts.
  EXPECT_EQ(printed.out.toUtf8(), ReadAll(json));
  EXPECT_TRUE(printed.err.isEmpty());

  // Taken from the picture, by its bytes: the same pixels as from the file.
  ASSERT_EQ(Cli({"apply", json, PhotoPath("chelsea.png"), Path("from-json.png")}).status, kCliOk);
  // The copy's ending says nothing about its format, so the tool has to recognise the JPEG by its
  // contents.
  QFile::copy(saved, Path("saved-renamed.picture"));
  for (const char* recipe : {"saved.jpg", "saved-renamed.picture"}) {
    SCOPED_TRACE(recipe);
    const CliResult r = Cli({"apply", Path(recipe), PhotoPath("chelsea.png"), Path("from-jpeg.png")});
    ASSERT_EQ(r.status, kCliOk) << r.err.toStdString();
    EXPECT_EQ(ReadAll(Path("from-jpeg.png")), ReadAll(Path("from-json.png")));
  }

  QByteArray damaged = ReadAll(saved);
  // The recipe stands as plain text inside the JPEG. The new word is as long as the old one, so
  // the lengths in the file still hold and the mode is the one thing wrong.
  damaged.replace("\"mode\": \"splash\"", "\"mode\": \"splosh\"");
  WriteFile(Path("damaged.jpg"), damaged);
  const struct {
    QStringList args;
    const char* says;
  } cases[] = {
      {{"recipe", PhotoPath("rocket.jpg")}, "there is no recipe in it"},
      {{"recipe", Path("damaged.jpg")}, "the recipe is damaged: mode"},
      {{"recipe", Path("none.jpg")}, "cannot read"},
      {{"apply", PhotoPath("rocket.jpg"), PhotoPath("coffee.png"), Path("out.png")}, "there is no recipe in it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, kCliIoError);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(Lines(r.err).size(), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(Path("out.png")));
  // Missing or surplus arguments are errors of usage, a status apart from that of a recipe that
  // cannot be read.
  EXPECT_EQ(Cli({"recipe"}).status, kCliUsage);
  EXPECT_EQ(Cli({"recipe", saved, "--plain"}).status, kCliUsage);

  // An app's save names the photo it started from; what apply makes from it starts from another.
  QByteArray named = ReadAll(json);
  // Puts an "original" entry of 64 letters into the JSON. The check after it makes sure that the
  // replacement took place, as otherwise its absence later would prove nothing.
  named.replace("\"mode\": \"splash\"", "\"mode\": \"splash\", \"original\": \"" + QByteArray(64, 'a') + "\"");
  ASSERT_TRUE(named.contains("\"original\""));
  WriteFile(Path("named.json"), named);
  ASSERT_EQ(Cli({"apply", Path("named.json"), PhotoPath("chelsea.png"), Path("applied.jpg")}).status, kCliOk);
  const CliResult applied = Cli({"recipe", Path("applied.jpg")});
  ASSERT_EQ(applied.status, kCliOk) << applied.err.toStdString();
  // The recipe in the new JPEG must not name that photo, since the JPEG was made from another one.
  EXPECT_FALSE(applied.out.contains("original")) << applied.out.toStdString();
}

// One recipe over many photos: each written in DIR under its IN's name, the same file one apply
// makes; a damaged photo is one line and status 1, the others done all the same.
TEST_F(CliTest, ApplyOverManyPhotosDoesTheOthersWhenOneIsDamaged) {
  const QString json = Path("edit.json"), outDir = Path("out");
  ASSERT_TRUE(QDir().mkpath(outDir));
  ASSERT_EQ(Cli({"splash", PhotoPath("coffee.png"), Path("made.png"), "--filter", FilterArg(coffee.cup, "0.25"),
                 "--save-recipe", json})
                .status,
            kCliOk);
  const QStringList good{PhotoPath("coffee.png"), PhotoPath("chelsea.png"), PhotoPath("rocket.jpg")};
  // The damaged photo is second of four, so the photos after it show that the run goes on. Two
  // jobs let them be worked on at the same time.
  const CliResult r = Cli({"apply", json, good[0], PhotoPath("broken-truncated.jpg"), good[1], good[2], "--out-dir",
                           outDir, "--jobs", "2"});
  EXPECT_EQ(r.status, kCliIoError);
  ASSERT_EQ(Lines(r.err).size(), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("broken-truncated.jpg")) << r.err.toStdString();
  // Standard output has one line for each of the three photos written, while the error line goes
  // to standard error.
  EXPECT_EQ(Lines(r.out).size(), 3) << r.out.toStdString();
  EXPECT_EQ(Entries(outDir), QStringList({"chelsea.png", "coffee.png", "rocket.jpg"}));
  for (const char* name : {"coffee.png", "rocket.jpg"}) {
    SCOPED_TRACE(name);
    const QString single = Path(QByteArray("single-").append(name).constData());
    ASSERT_EQ(Cli({"apply", json, PhotoPath(name), single}).status, kCliOk);
    // The batch must give the same bytes as an apply of the single photo, for a PNG and for a
    // JPEG.
    EXPECT_EQ(ReadAll(outDir + "/" + name), ReadAll(single));
  }

  // Never over an IN, nor twice to one name: those refused, the rest done.
  const QString inside = outDir + "/coffee.png", elsewhere = Path("coffee.jpg");
  ASSERT_TRUE(QFile::copy(PhotoPath("coffee.png"), Path("coffee.png")));
  const QByteArray before = ReadAll(inside);
  // Holds another photo under the name coffee.jpg. With --format png both it and coffee.png would
  // be written as coffee.png, and the later one is refused.
  WriteFile(elsewhere, ReadAll(PhotoPath("rocket.jpg")));
  // The first IN lies in the output folder itself, so its output would be written over it. The
  // second one is unaffected.
  const CliResult refused = Cli({"apply", json, inside, good[1], "--out-dir", outDir});
  EXPECT_EQ(refused.status, kCliIoError);
  ASSERT_EQ(Lines(refused.err).size(), 1) << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains("it is an IN")) << refused.err.toStdString();
  EXPECT_EQ(ReadAll(inside), before);
  const QString other = Path("other");
  ASSERT_TRUE(QDir().mkpath(other));
  const CliResult same = Cli({"apply", json, Path("coffee.png"), elsewhere, "--out-dir", other, "--format", "png"});
  EXPECT_EQ(same.status, kCliIoError);
  ASSERT_EQ(Lines(same.err).size(), 1) << same.err.toStdString();
  EXPECT_TRUE(same.err.contains("an earlier IN has the same name")) << same.err.toStdString();
  EXPECT_EQ(Entries(other), QStringList({"coffee.png"}));
  // A name with a line break is still one line a photo.
  const QString odd = Path("two\nlines.png"), oddDir = Path("odd");
  ASSERT_TRUE(QFile::copy(PhotoPath("coffee.png"), odd) && QDir().mkpath(oddDir));
  const CliResult oddRun = Cli({"apply", json, odd, "--out-dir", oddDir});
  EXPECT_EQ(oddRun.status, kCliOk) << oddRun.err.toStdString();
  EXPECT_EQ(Lines(oddRun.out).size(), 1) << oddRun.out.toStdString();
  // The file's name keeps its line break; it is the line printed for it that must not contain one.
  EXPECT_EQ(Entries(oddDir), QStringList({"two\nlines.png"}));
  // The output folder has to exist: it is not created. --jobs goes with --out-dir, so in the form
  // with a single OUT it is an error of usage.
  EXPECT_EQ(Cli({"apply", json, good[0], "--out-dir", Path("missing")}).status, kCliIoError);
  EXPECT_EQ(Cli({"apply", json, good[0], Path("o.png"), "--jobs", "2"}).status, kCliUsage);
}

TEST_F(CliTest, ARecipeThatCannotBeAppliedIsOneLineAndNoOutput) {
  const QString out = Path("out.png");
  const QString damaged = Path("damaged.json"), newer = Path("newer.json"), unknownFrame = Path("frame.json");
  // Three ways to be unusable: a colour with two numbers, a version newer than the tool knows, and
  // a frame that does not exist, though its JSON is well formed.
  WriteFile(damaged, R"({"halvane-recipe": 1, "mode": "splash", "filters": [{"color": [1, 0]}]})");
  WriteFile(newer, R"({"halvane-recipe": 7, "mode": "splash"})");
  WriteFile(unknownFrame, R"({"halvane-recipe": 1, "mode": "frame", "frame": {"name": "blob"}})");
  const struct {
    QStringList args;
    int status;
    const char* says;
  } cases[] = {
      {{"apply", damaged, PhotoPath("coffee.png"), out}, kCliIoError, "the recipe is damaged: filters[0].color must be"},
      {{"apply", newer, PhotoPath("coffee.png"), out}, kCliIoError, "the recipe is of version 7, newer than"},
      {{"apply", Path("none.json"), PhotoPath("coffee.png"), out}, kCliIoError, "cannot read"},
      {{"apply", unknownFrame, PhotoPath("coffee.png"), out}, kCliIoError, "unknown frame 'blob': one of"},
      {{"apply", newer, PhotoPath("coffee.png")}, kCliUsage, "apply needs RECIPE, IN and OUT"},
      {{"apply", newer, PhotoPath("coffee.png"), out, "--plain"}, kCliUsage, "apply takes no --plain"},
      {{"splash", PhotoPath("coffee.png"), out, "--save-recipe", out}, kCliIoError, "it is OUT"},
  };
  // The last case has the recipe saved to OUT's own path; it is refused before either is written,
  // as the missing OUT shows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(Lines(r.err).size(), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
  // OUT over the recipe it is made by: refused, the recipe kept.
  const QString recipe = Path("kept.json");
  ASSERT_EQ(Cli({"splash", PhotoPath("coffee.png"), Path("first.png"), "--save-recipe", recipe}).status, kCliOk);
  const QByteArray saved = ReadAll(recipe);
  // Here the recipe is read and would then be overwritten by the picture made from it. The bytes
  // compared below show that the refusal comes before any write.
  const CliResult r = Cli({"apply", recipe, PhotoPath("coffee.png"), recipe});
  EXPECT_EQ(r.status, kCliIoError);
  EXPECT_TRUE(r.err.contains("it is RECIPE")) << r.err.toStdString();
  EXPECT_EQ(ReadAll(recipe), saved);
}
