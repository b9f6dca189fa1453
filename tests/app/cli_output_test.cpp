#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cerrno>
#include <functional>
#include <random>

#include "support/test_files.h"
#include "../support/test_paths.h"
#include "app/cli_output.h"
#include "app/png_encode.h"
#include "app/cli/cli.h"

using namespace halvane;

using halvane::test::ReadAll;
using halvane::test::WriteFile;

namespace {

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

struct CliResult {
  int status;
  QString err;
};

CliResult Cli(const QStringList& args) {
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  const int status = RunCli(args, outStream, errStream);
  errStream.flush();
  return {status, err};
}

CliResult Binary(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(HALVANE_CLI_PATH), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QStringList Lines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

// PNG's CRC-32, written out so the checks below do not trust the encoder's own zlib calls.
std::uint32_t Crc32(const char* data, qsizetype n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < n; ++i) {
    c ^= static_cast<std::uint8_t>(data[i]);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::uint32_t U32(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData() + at);
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (const int v : bytes) b += char(v & 0xFF);
  return b;
}

QByteArray BigEndian(std::uint32_t v) { return Bytes({int(v >> 24), int(v >> 16), int(v >> 8), int(v)}); }

QByteArray PngChunk(const QByteArray& type, const QByteArray& data, bool goodCrc = true) {
  const QByteArray body = type + data;
  return BigEndian(std::uint32_t(data.size())) + body + BigEndian(Crc32(body.constData(), body.size()) + !goodCrc);
}

// RGBA rows, top first, of a picture with smooth runs and noise, so every filter gets chosen somewhere.
std::vector<std::uint8_t> TestPixels(int w, int h, bool translucent, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      const bool noisy = (x / 16 + y / 8) % 3 == 0;
      p[0] = static_cast<std::uint8_t>(noisy ? rng() : x * 3);
      p[1] = static_cast<std::uint8_t>(noisy ? rng() : y * 5);
      p[2] = static_cast<std::uint8_t>(noisy ? rng() : x + y);
      p[3] = translucent ? static_cast<std::uint8_t>(rng()) : 255;
    }
  return px;
}

// The file checked chunk by chunk (lengths, CRCs, order), its zlib stream inflated whole, which
// checks the stream's Adler-32 too, and decoded by Qt's reader.
void ExpectSoundPng(const QByteArray& file, int w, int h, int channels) {
  ASSERT_TRUE(file.startsWith("\x89PNG\r\n\x1a\n"));
  QByteArray zlibStream;
  QStringList types;
  for (qsizetype at = 8; at < file.size();) {
    ASSERT_LE(at + 12, file.size());
    const qsizetype length = U32(file, at);
    ASSERT_LE(at + 12 + length, file.size());
    const QByteArray type = file.mid(at + 4, 4);
    types << QString::fromLatin1(type);
    EXPECT_EQ(U32(file, at + 8 + length), Crc32(file.constData() + at + 4, length + 4)) << type.toStdString();
    if (type == "IHDR") {
      EXPECT_EQ(U32(file, at + 8), std::uint32_t(w));
      EXPECT_EQ(U32(file, at + 12), std::uint32_t(h));
      EXPECT_EQ(file.mid(at + 16, 5), Bytes({8, channels == 3 ? 2 : 6, 0, 0, 0}));
    }
    if (type == "IDAT") zlibStream += file.mid(at + 8, length);
    at += 12 + length;
  }
  EXPECT_EQ(types.first(), "IHDR");
  EXPECT_EQ(types.last(), "IEND");
  const qsizetype raw = qsizetype(h) * (qsizetype(w) * channels + 1);
  const QByteArray inflated = qUncompress(BigEndian(std::uint32_t(raw)) + zlibStream);
  EXPECT_EQ(inflated.size(), raw);  // qUncompress gives nothing on a bad stream or checksum
}

TEST(PngEncode, DecodesToTheSamePixelsInRgbAndRgba) {
  struct Case {
    int w, h;
  };
  // One pixel, single rows and columns, more rows than bands, and a picture of many bands.
  for (const Case c : {Case{1, 1}, Case{2, 3}, Case{7, 1}, Case{1, 300}, Case{333, 97}, Case{1000, 700}})
    for (const bool alpha : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (alpha ? " RGBA" : " RGB"));
      const std::vector<std::uint8_t> px = TestPixels(c.w, c.h, alpha, unsigned(c.w * 31 + c.h));
      const PngSource source{px.data(), std::ptrdiff_t(c.w) * 4, c.w, c.h};
      EXPECT_EQ(PngHasTranslucency(source), alpha);
      QByteArray file;
      ASSERT_TRUE(EncodePng(source, alpha ? PngChannels::Rgba : PngChannels::Rgb, [&](auto bytes) {
        file.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return true;
      }));
      ExpectSoundPng(file, c.w, c.h, alpha ? 4 : 3);
      QImage decoded;
      ASSERT_TRUE(decoded.loadFromData(file, "PNG"));
      EXPECT_EQ(decoded.hasAlphaChannel(), alpha);
      decoded = decoded.convertToFormat(QImage::Format_RGBA8888);
      ASSERT_EQ(decoded.size(), QSize(c.w, c.h));
      int wrong = 0;
      for (int y = 0; y < c.h; ++y)
        wrong += std::memcmp(decoded.constScanLine(y), px.data() + std::size_t(y) * c.w * 4, std::size_t(c.w) * 4) != 0;
      EXPECT_EQ(wrong, 0);
    }
}

TEST(PngEncode, ReadsBottomUpRowsAndStopsWhenTheSinkDoes) {
  const int w = 40, h = 30;
  const std::vector<std::uint8_t> px = TestPixels(w, h, false, 7);
  // The same rows given bottom-up, as Image stores them, with a negative stride.
  std::vector<std::uint8_t> flipped(px.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[std::size_t(h - 1 - y) * w * 4], &px[std::size_t(y) * w * 4], std::size_t(w) * 4);
  const auto encode = [](const PngSource& s) {
    QByteArray file;
    EncodePng(s, PngChannels::Rgb, [&](auto bytes) {
      file.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
      return true;
    });
    return file;
  };
  EXPECT_EQ(encode({flipped.data() + std::size_t(h - 1) * w * 4, -std::ptrdiff_t(w) * 4, w, h}),
            encode({px.data(), std::ptrdiff_t(w) * 4, w, h}));

  int calls = 0;
  EXPECT_FALSE(EncodePng({px.data(), std::ptrdiff_t(w) * 4, w, h}, PngChannels::Rgb, [&](auto) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
}

TEST(CliMessages, SystemErrorsReadAsOneLowerCaseLineAndNeverUnknown) {
  struct Case {
    int error;
    const char* text;
  };
  for (const Case& c : {Case{ENOSPC, "no space left on the device"}, Case{EDQUOT, "the disk quota is used up"},
                        Case{EACCES, "permission denied"}, Case{EPERM, "permission denied"},
                        Case{EROFS, "the file system is read-only"}, Case{ENOENT, "no such file or folder"},
                        Case{ENOTDIR, "a part of the path is not a folder"}, Case{EISDIR, "it is a folder"},
                        Case{EIO, "input/output error on the device"}, Case{EFBIG, "the file would be too large"},
                        Case{ENAMETOOLONG, "the name is too long"}, Case{ENOMEM, "out of memory"},
                        Case{EXDEV, "invalid cross-device link"}, Case{0x7ff0, "system error 32752"}})
    EXPECT_EQ(SystemErrorText(c.error), QLatin1String(c.text)) << c.error;
  for (int error = 1; error < 140; ++error) {
    const QString text = SystemErrorText(error);
    EXPECT_FALSE(text.isEmpty()) << error;
    EXPECT_FALSE(text.contains(QLatin1String("nknown"))) << error << " " << text.toStdString();
    EXPECT_FALSE(text.contains(u'\n')) << error;
  }
}

// Each round works in a folder of its own, IN a fresh copy of coffee.png in it.
struct OutputTest : testing::Test {
  void SetUp() override { NewRound(); }
  void TearDown() override {
    if (dir) QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void NewRound() {
    TearDown();
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    in = Path("in.png");
    ASSERT_TRUE(QFile::copy(PhotoPath("coffee.png"), in));
    inBytes = ReadAll(in);
    ASSERT_FALSE(inBytes.isEmpty());
  }
  QString Path(const QString& name) const { return dir->filePath(name); }
  // Whatever the CLI left that is not one of its outputs: only its temporary files can be.
  QStringList Leftovers(const QString& folder) const {
    return QDir(folder).entryList({QStringLiteral(".halvane-cli-*")}, QDir::Files | QDir::Hidden | QDir::System);
  }

  std::unique_ptr<QTemporaryDir> dir;
  QString in;
  QByteArray inBytes;
};

bool IsPng(const QString& path) {
  QFileInfo info(path);
  return info.isFile() && !info.isSymLink() && ReadAll(path).startsWith("\x89PNG");
}

TEST_F(OutputTest, OutIsWrittenOnlyWhereItReplacesNothingButARegularFileOrALink) {
  const bool root = ::geteuid() == 0;  // root writes into a read-only folder all the same
  struct Case {
    const char* what;
    std::function<QString()> prepare;  // makes the case and gives OUT
    bool written;
    const char* reason;                // what the refusal says
    std::function<void(const QString& out)> check;
  };
  std::vector<Case> cases = {
      {"same file by another path", [&] { QDir().mkpath(Path("sub")); return Path("sub/../in.png"); }, false,
       "it is the same file as IN", nullptr},
      {"same file through a hard link",
       [&] { EXPECT_EQ(::link(Local(in), Local(Path("hard.png"))), 0); return Path("hard.png"); }, false,
       "it is the same file as IN", [&](const QString& out) { EXPECT_EQ(ReadAll(out), inBytes); }},
      {"same file through a symbolic link",
       [&] { EXPECT_EQ(::symlink(Local(in), Local(Path("link.png"))), 0); return Path("link.png"); }, false,
       "it is the same file as IN",
       [&](const QString& out) { EXPECT_EQ(QFileInfo(out).symLinkTarget(), QFileInfo(in).absoluteFilePath()); }},
      {"a FIFO", [&] { EXPECT_EQ(::mkfifo(Local(Path("fifo")), 0600), 0); return Path("fifo"); }, false,
       "it is a FIFO, not a regular file",
       [&](const QString& out) {
         struct stat st {};
         EXPECT_TRUE(::lstat(Local(out), &st) == 0 && S_ISFIFO(st.st_mode));
       }},
      {"a device", [] { return QStringLiteral("/dev/null"); }, false, "it is a device, not a regular file",
       [](const QString& out) {
         struct stat st {};
         EXPECT_TRUE(::lstat(Local(out), &st) == 0 && S_ISCHR(st.st_mode));
       }},
      {"a folder", [&] { QDir().mkpath(Path("folder")); return Path("folder"); }, false, "it is a folder",
       [&](const QString& out) { EXPECT_TRUE(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)); }},
      {"a read-only folder",
       [&] {
         QDir().mkpath(Path("ro"));
         QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::ExeOwner);
         return Path("ro/out.png");
       },
       root, "permission denied",
       [&](const QString& out) { EXPECT_EQ(IsPng(out), root); }},
      {"an existing regular file",
       [&] {
         WriteFile(Path("old.png"), "old");
         ::chmod(Local(Path("old.png")), 0640);
         return Path("old.png");
       },
       true, nullptr,
       [&](const QString& out) {
         EXPECT_TRUE(IsPng(out));
         EXPECT_EQ(QFileInfo(out).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
       }},
      {"a read-only existing file",
       [&] {
         WriteFile(Path("locked.png"), "locked");
         ::chmod(Local(Path("locked.png")), 0444);
         return Path("locked.png");
       },
       root, "it is read-only",
       [&](const QString& out) { EXPECT_EQ(IsPng(out), root); }},
      {"a dangling symbolic link",
       [&] { EXPECT_EQ(::symlink("nowhere.png", Local(Path("dangling.png"))), 0); return Path("dangling.png"); },
       true, nullptr,
       [&](const QString& out) {
         EXPECT_TRUE(IsPng(out));  // the link itself became the file
         EXPECT_FALSE(QFileInfo::exists(Path("nowhere.png")));
       }},
      {"a symbolic link to another file",
       [&] {
         WriteFile(Path("other.txt"), "keep me");
         EXPECT_EQ(::symlink(Local(Path("other.txt")), Local(Path("tolink.png"))), 0);
         return Path("tolink.png");
       },
       true, nullptr,
       [&](const QString& out) {
         EXPECT_TRUE(IsPng(out));
         EXPECT_EQ(ReadAll(Path("other.txt")), "keep me");
       }},
      {"a new file", [&] { return Path("new.png"); }, true, nullptr,
       [&](const QString& out) { EXPECT_TRUE(IsPng(out)); }},
  };
  for (const Case& c : cases)
    for (const char* command : {"splash", "frame"}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << command);
      NewRound();
      const QString out = c.prepare();
      const CliResult r = Cli(QLatin1String(command) == QLatin1String("splash")
                                  ? QStringList{"splash", in, out, "--filter", "200,30,30"}
                                  : QStringList{"frame", in, out, "--frame", "circle"});
      if (c.written) {
        EXPECT_EQ(r.status, kCliOk) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
      } else {
        EXPECT_EQ(r.status, kCliIoError);
        const QStringList lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("halvane-cli: ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(out)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QLatin1String(c.reason))) << lines[0].toStdString();
      }
      if (c.check) c.check(out);
      EXPECT_EQ(ReadAll(in), inBytes);
      EXPECT_TRUE(QFileInfo(in).isFile() && !QFileInfo(in).isSymLink());
      EXPECT_TRUE(Leftovers(dir->path()).isEmpty()) << Leftovers(dir->path()).join(' ').toStdString();
      EXPECT_TRUE(Leftovers(Path("ro")).isEmpty());
    }
}

// The binary's stderr holds nothing on success and one line on failure, whatever libpng and
// libtiff have to say about the file.
TEST_F(OutputTest, LibraryWarningsNeverAddLines) {
  // A PNG with a damaged text chunk (libpng warns and drops it).
  const QByteArray png = ReadAll(in);
  const qsizetype afterHeader = 8 + 25;
  ASSERT_TRUE(WriteFile(Path("warns.png"), png.left(afterHeader) +
                                               PngChunk("tEXt", QByteArray("Comment\0damaged", 15), false) +
                                               png.mid(afterHeader)));

  // An 8 x 8 RGB TIFF with a tag libtiff does not know (it warns), whole and with its strip cut short.
  const auto tiff = [](bool whole) {
    const auto u16 = [](int v) { return Bytes({v, v >> 8}); };
    const auto u32 = [](std::uint32_t v) { return Bytes({int(v), int(v >> 8), int(v >> 16), int(v >> 24)}); };
    struct Entry {
      int tag, type;
      std::uint32_t count, value;
    };
    // Header, the bits a sample, the unknown tag's text, the directory, then the strip, last so
    // that cutting the file cuts the strip.
    const std::uint32_t bits = 8, note = bits + 6, ifd = note + 6, ifdSize = 2 + 11 * 12 + 4, strip = ifd + ifdSize;
    const std::vector<Entry> entries = {
        {256, 3, 1, 8},     {257, 3, 1, 8}, {258, 3, 3, bits}, {259, 3, 1, 1},         {262, 3, 1, 2},
        {273, 4, 1, strip}, {277, 3, 1, 3}, {278, 3, 1, 8},    {279, 4, 1, 8 * 8 * 3}, {284, 3, 1, 1},
        {40000, 2, 6, note}};
    QByteArray file = QByteArray("II*\0", 4) + u32(ifd);
    file += u16(8) + u16(8) + u16(8);
    file += QByteArray("hello\0", 6);
    file += u16(int(entries.size()));
    for (const Entry& e : entries) {
      file += u16(e.tag) + u16(e.type) + u32(e.count);
      file += e.type == 3 && e.count == 1 ? u16(int(e.value)) + u16(0) : u32(e.value);
    }
    file += u32(0);
    QByteArray pixels(8 * 8 * 3, '\0');
    for (int i = 0; i < pixels.size(); ++i) pixels[i] = char(i * 7);
    file += whole ? pixels : pixels.left(20);
    return file;
  };
  ASSERT_TRUE(WriteFile(Path("warns.tif"), tiff(true)));
  ASSERT_TRUE(WriteFile(Path("cut.tif"), tiff(false)));

  for (const char* name : {"warns.png", "warns.tif"}) {
    SCOPED_TRACE(name);
    const CliResult r = Binary({"splash", Path(name), Path("out.png"), "--filter", "200,30,30"});
    EXPECT_EQ(r.status, kCliOk) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  }
  const CliResult cut = Binary({"splash", Path("cut.tif"), Path("out.png"), "--filter", "200,30,30"});
  EXPECT_EQ(cut.status, kCliIoError);
  ASSERT_EQ(Lines(cut.err).size(), 1) << cut.err.toStdString();
  EXPECT_TRUE(cut.err.startsWith("halvane-cli: cannot load ")) << cut.err.toStdString();
}

}  // namespace
