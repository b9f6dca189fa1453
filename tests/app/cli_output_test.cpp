/*
 * Tests the PNG encoder, the wording of system errors, and what the command line tool leaves on
 * disk and on its streams. The tool is run in three ways: Cli calls RunCli inside the test
 * process, Binary starts the built executable, and Shell starts it through /bin/sh, where
 * arguments may be raw bytes and the file size can be capped. The encoder tests build pixels with
 * TestPixels and take the result apart with ExpectSoundPng, whose CRC is computed here. The tests
 * on OutputTest work in a temporary folder holding one photo; NewRound replaces that folder, so it
 * must run before a case puts its files there.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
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

// The path in the bytes the file system uses, for the POSIX calls below. The result converts to a
// C string by itself, and as a temporary it lives until the end of the call it is passed to.
QByteArray Local(const QString& path) { return QFile::encodeName(path); }

// Standard output is not kept. From Binary a status of -1 means that the process did not exit
// normally, which no expected status equals.
struct CliResult {
  int status;
  QString err;
};

// Runs the tool in this process, which is fast but sees only what RunCli writes to the streams it
// is given. The text stream buffers, so err must be flushed before the string is copied into the
// result.
CliResult Cli(const QStringList& args) {
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  const int status = RunCli(args, outStream, errStream);
  errStream.flush();
  return {status, err};
}

// Runs the built executable, so that anything a library prints straight to the process's standard
// error is caught as well; Cli would miss it.
CliResult Binary(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(HALVANE_CLI_PATH), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// Dropping the empty parts means that "a\n" counts as one line, not two. Blank lines are therefore
// not counted either.
QStringList Lines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

// PNG's CRC-32, written out so the checks below do not trust the encoder's own zlib calls.
std::uint32_t Crc32(const char* data, qsizetype n) {
  // The register starts as all ones and is inverted at the end, as PNG asks. Bits are taken lowest
  // first: 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
  // is mixed in without a branch.
  std::uint32_t c = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < n; ++i) {
    c ^= static_cast<std::uint8_t>(data[i]);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Reads four bytes, highest first, as PNG stores its numbers. The bytes go through an unsigned
// type because a plain char above 0x7F may be negative and would spread its sign over the higher
// bits. There is no bounds check: the caller makes sure that at + 4 lies within the array.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData() + at);
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Keeps the low eight bits of each value, so callers can pass a shifted number without masking it
// first: 0x1234 adds the byte 0x34. BigEndian and the TIFF writers below rely on this.
QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (const int v : bytes) b += char(v & 0xFF);
  return b;
}

// For example 600, which is 0x258, becomes 00 00 02 58.
QByteArray BigEndian(std::uint32_t v) { return Bytes({int(v >> 24), int(v >> 16), int(v >> 8), int(v)}); }

// The length field counts the data alone, while the CRC covers the type and the data. !goodCrc is
// 0 or 1, so asking for a bad CRC adds one to the right value, which cannot then match.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data, bool goodCrc = true) {
  const QByteArray body = type + data;
  return BigEndian(std::uint32_t(data.size())) + body + BigEndian(Crc32(body.constData(), body.size()) + !goodCrc);
}

// RGBA rows, top first, of a picture with smooth runs and noise, so every filter gets chosen somewhere.
std::vector<std::uint8_t> TestPixels(int w, int h, bool translucent, unsigned seed) {
  // The generator's sequence is fixed by the C++ standard, so a seed gives the same pixels on
  // every run and a failure can be repeated.
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      // Blocks of 16 x 8 pixels, with every third one along a row or column made of noise: at the
      // top, x from 0 to 15 is noisy, 16 to 47 is smooth, and 48 starts noise again.
      const bool noisy = (x / 16 + y / 8) % 3 == 0;
      // The ramps wrap at 256, so x = 100 gives 300 - 256 = 44. The wrap is harmless, as the test
      // compares with these same bytes.
      p[0] = static_cast<std::uint8_t>(noisy ? rng() : x * 3);
      p[1] = static_cast<std::uint8_t>(noisy ? rng() : y * 5);
      p[2] = static_cast<std::uint8_t>(noisy ? rng() : x + y);
      // Without translucency alpha is 255 throughout, which lets an RGB file, having no alpha of
      // its own, still be compared over all four channels.
      p[3] = translucent ? static_cast<std::uint8_t>(rng()) : 255;
    }
  return px;
}

// The file checked chunk by chunk (lengths, CRCs, order), its zlib stream inflated whole, which
// checks the stream's Adler-32 too, and decoded by Qt's reader.
void ExpectSoundPng(const QByteArray& file, int w, int h, int channels) {
  // An ASSERT leaves this function and not its caller, so the test that called it goes on after a
  // failure here.
  ASSERT_TRUE(file.startsWith("\x89PNG\r\n\x1a\n"));
  QByteArray zlibStream;
  QStringList types;
  // Starts past the eight signature bytes. A chunk takes 12 bytes besides its data: four each for
  // the length, the type and the CRC.
  for (qsizetype at = 8; at < file.size();) {
    // The two bounds checks come before the reads they guard: this one before the length is read,
    // the next before the data and the CRC that follow it.
    ASSERT_LE(at + 12, file.size());
    const qsizetype length = U32(file, at);
    ASSERT_LE(at + 12 + length, file.size());
    const QByteArray type = file.mid(at + 4, 4);
    types << QString::fromLatin1(type);
    // The CRC covers the type and the data but not the length field, hence the start at at + 4 and
    // the four bytes more than the data.
    EXPECT_EQ(U32(file, at + 8 + length), Crc32(file.constData() + at + 4, length + 4)) << type.toStdString();
    if (type == "IHDR") {
      EXPECT_EQ(U32(file, at + 8), std::uint32_t(w));
      EXPECT_EQ(U32(file, at + 12), std::uint32_t(h));
      // Eight bits a channel, colour type 2 for RGB or 6 for RGBA, then the compression, filter
      // and interlace methods, all zero.
      EXPECT_EQ(file.mid(at + 16, 5), Bytes({8, channels == 3 ? 2 : 6, 0, 0, 0}));
    }
    // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are joined
    // in file order before they are inflated.
    if (type == "IDAT") zlibStream += file.mid(at + 8, length);
    at += 12 + length;
  }
  EXPECT_EQ(types.first(), "IHDR");
  EXPECT_EQ(types.last(), "IEND");
  // A row is its pixels and one leading byte that names its filter: 2 x 3 pixels in RGB make 3 *
  // (2 * 3 + 1) = 21 bytes.
  const qsizetype raw = qsizetype(h) * (qsizetype(w) * channels + 1);
  // qUncompress wants the expected size as four big-endian bytes ahead of the zlib data. PNG has
  // no such prefix, so it is added here.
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
      // For the 1 x 1 picture there is a single alpha value, so the translucency check below rests
      // on this seed drawing something other than 255.
      const std::vector<std::uint8_t> px = TestPixels(c.w, c.h, alpha, unsigned(c.w * 31 + c.h));
      const PngSource source{px.data(), std::ptrdiff_t(c.w) * 4, c.w, c.h};
      EXPECT_EQ(PngHasTranslucency(source), alpha);
      QByteArray file;
      // The encoder hands the file over in pieces; returning true asks it to go on.
      ASSERT_TRUE(EncodePng(source, alpha ? PngChannels::Rgba : PngChannels::Rgb, [&](auto bytes) {
        file.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return true;
      }));
      ExpectSoundPng(file, c.w, c.h, alpha ? 4 : 3);
      QImage decoded;
      ASSERT_TRUE(decoded.loadFromData(file, "PNG"));
      EXPECT_EQ(decoded.hasAlphaChannel(), alpha);
      // Brings the decoded picture to the byte order of px. A picture without alpha gets 255
      // there, which is what TestPixels wrote.
      decoded = decoded.convertToFormat(QImage::Format_RGBA8888);
      ASSERT_EQ(decoded.size(), QSize(c.w, c.h));
      // Counts the rows that differ, so that a broken encoder gives one failure for a picture
      // instead of hundreds.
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
  // The pointer names the picture's top row, which is the last in memory, and the negative stride
  // walks back from it: with 30 rows, row 0 is at index 29. Both layouts must give the same bytes.
  EXPECT_EQ(encode({flipped.data() + std::size_t(h - 1) * w * 4, -std::ptrdiff_t(w) * 4, w, h}),
            encode({px.data(), std::ptrdiff_t(w) * 4, w, h}));

  int calls = 0;
  // The sink accepts two pieces and refuses the third. Exactly three calls show that the encoder
  // stops at the refusal, and that even this small picture comes in at least three pieces.
  EXPECT_FALSE(EncodePng({px.data(), std::ptrdiff_t(w) * 4, w, h}, PngChannels::Rgb, [&](auto) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
}

TEST(CliMessages, SystemErrorsReadAsOneLowerCaseLineAndNeverUnknown) {
  struct Case {
    int error;
    const char* text;
  };
  // The last entry is a number with no system text, 0x7ff0 or 32752 in decimal, for which the
  // number itself is given.
  for (const Case& c : {Case{ENOSPC, "no space left on the device"}, Case{EDQUOT, "the disk quota is used up"},
                        Case{EACCES, "permission denied"}, Case{EPERM, "permission denied"},
                        Case{EROFS, "the file system is read-only"}, Case{ENOENT, "no such file or folder"},
                        Case{ENOTDIR, "a part of the path is not a folder"}, Case{EISDIR, "it is a folder"},
                        Case{EIO, "input/output error on the device"}, Case{EFBIG, "the file would be too large"},
                        Case{ENAMETOOLONG, "the name is too long"}, Case{ENOMEM, "out of memory"},
                        Case{EXDEV, "invalid cross-device link"}, Case{0x7ff0, "system error 32752"}})
    EXPECT_EQ(SystemErrorText(c.error), QLatin1String(c.text)) << c.error;
  // Goes over the low error numbers, gaps included, for which the C library may say "Unknown
  // error". Leaving out the first letter catches both spellings.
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
  // Gives "ro" its write permission back, as otherwise the files in it could not be deleted with
  // the folder. Where there is no such folder the call merely fails. On the first call dir is
  // still null.
  void TearDown() override {
    if (dir) QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // SetUp calls this once, and a test with many cases calls it again for each. The old folder's
  // permissions have to be restored first, because assigning a new folder to dir deletes the old
  // one.
  void NewRound() {
    TearDown();
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    in = Path("in.png");
    ASSERT_TRUE(QFile::copy(PhotoPath("coffee.png"), in));
    // The photo's bytes as they were before the tool ran, to be compared with IN afterwards.
    inBytes = ReadAll(in);
    ASSERT_FALSE(inBytes.isEmpty());
  }
  QString Path(const QString& name) const { return dir->filePath(name); }
  // Whatever the CLI left that is not one of its outputs: only its temporary files can be.
  QStringList Leftovers(const QString& folder) const {
    // The names start with a dot, so they are listed only with Hidden. System adds entries that
    // are not ordinary files, such as broken links.
    return QDir(folder).entryList({QStringLiteral(".halvane-cli-*")}, QDir::Files | QDir::Hidden | QDir::System);
  }

  std::unique_ptr<QTemporaryDir> dir;
  QString in;
  QByteArray inBytes;
};

// isFile follows links and would accept a link to a PNG, so links are ruled out separately.
bool IsPng(const QString& path) {
  QFileInfo info(path);
  return info.isFile() && !info.isSymLink() && ReadAll(path).startsWith("\x89PNG");
}

TEST_F(OutputTest, OutIsWrittenOnlyWhereItReplacesNothingButARegularFileOrALink) {
  const bool root = ::geteuid() == 0;  // root writes into a read-only folder all the same
  // The functions look up Path and in when they run, not when the table is built. So one table
  // serves all rounds, though NewRound changes the folder between them.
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
         // Looks at the entry itself without opening it, as opening a FIFO that nobody writes to
         // would block.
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
         // Read and enter, but no write: a new file cannot be made here. Root is not held back by
         // this, so for root the case expects success.
         QDir().mkpath(Path("ro"));
         QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::ExeOwner);
         return Path("ro/out.png");
       },
       root, "permission denied",
       [&](const QString& out) { EXPECT_EQ(IsPng(out), root); }},
      {"an existing regular file",
       [&] {
         // The mode 0640 is set to tell whether the replaced file keeps the old permissions.
         WriteFile(Path("old.png"), "old");
         ::chmod(Local(Path("old.png")), 0640);
         return Path("old.png");
       },
       true, nullptr,
       [&](const QString& out) {
         EXPECT_TRUE(IsPng(out));
         // Qt's permission flags are hexadecimal digits laid out like an octal mode, with one more
         // digit for the owner. The mask drops that digit and leaves user, group and others, so
         // 0640 reads as 0x0640.
         EXPECT_EQ(QFileInfo(out).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
       }},
      {"a read-only existing file, even for root",
       [&] {
         // Renaming a new file over this one would need write permission on the folder alone, so
         // the file's own mode has to be looked at for it to be refused.
         WriteFile(Path("locked.png"), "locked");
         ::chmod(Local(Path("locked.png")), 0444);
         return Path("locked.png");
       },
       false, "it is read-only",
       [&](const QString& out) { EXPECT_EQ(ReadAll(out), "locked"); }},
      {"a dangling symbolic link",
       [&] { EXPECT_EQ(::symlink("nowhere.png", Local(Path("dangling.png"))), 0); return Path("dangling.png"); },
       false, "it is a symbolic link to nothing that exists",
       [&](const QString& out) {
         // The link is still there, and nothing was created through it.
         EXPECT_FALSE(QFileInfo(out).symLinkTarget().isEmpty());
         EXPECT_FALSE(QFileInfo::exists(Path("nowhere.png")));
       }},
      {"a symbolic link to another file",
       [&] {
         QDir().mkpath(Path("elsewhere"));
         WriteFile(Path("elsewhere/other.png"), "old");
         ::chmod(Local(Path("elsewhere/other.png")), 0640);
         EXPECT_EQ(::symlink(Local(Path("elsewhere/other.png")), Local(Path("tolink.png"))), 0);
         return Path("tolink.png");
       },
       true, nullptr,
       [&](const QString& out) {
         // Written through, atomically beside the target; the link stays a link.
         EXPECT_TRUE(QFileInfo(out).isSymLink());
         EXPECT_TRUE(IsPng(Path("elsewhere/other.png")));
         EXPECT_EQ(QFileInfo(Path("elsewhere/other.png")).permissions() & 0x0777,
                   QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
         EXPECT_TRUE(Leftovers(Path("elsewhere")).isEmpty());
       }},
      {"a symbolic link to a device, as /dev/stdout is",
       [&] { EXPECT_EQ(::symlink("/dev/null", Local(Path("stdout.png"))), 0); return Path("stdout.png"); }, false,
       "it is a symbolic link to something that is not a regular file",
       [&](const QString& out) { EXPECT_EQ(QFileInfo(out).symLinkTarget(), QStringLiteral("/dev/null")); }},
      {"a symbolic link to a read-only file",
       [&] {
         WriteFile(Path("locked-target.png"), "locked");
         ::chmod(Local(Path("locked-target.png")), 0444);
         EXPECT_EQ(::symlink(Local(Path("locked-target.png")), Local(Path("tolocked.png"))), 0);
         return Path("tolocked.png");
       },
       false, "it is read-only",
       [&](const QString&) { EXPECT_EQ(ReadAll(Path("locked-target.png")), "locked"); }},
      {"a new file", [&] { return Path("new.png"); }, true, nullptr,
       [&](const QString& out) { EXPECT_TRUE(IsPng(out)); }},
  };
  for (const Case& c : cases)
    for (const char* command : {"splash", "frame"}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << command);
      NewRound();
      // Runs after NewRound, since it puts its files into the new folder.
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
      // The check comes after the run, and a case that needs nothing more has a null one, which
      // must not be called.
      if (c.check) c.check(out);
      EXPECT_EQ(ReadAll(in), inBytes);
      EXPECT_TRUE(QFileInfo(in).isFile() && !QFileInfo(in).isSymLink());
      EXPECT_TRUE(Leftovers(dir->path()).isEmpty()) << Leftovers(dir->path()).join(' ').toStdString();
      // In most cases there is no such folder, and its listing is then simply empty.
      EXPECT_TRUE(Leftovers(Path("ro")).isEmpty());
    }
}

// The binary's stderr holds nothing on success and one line on failure, whatever libpng and
// libtiff have to say about the file.
TEST_F(OutputTest, LibraryWarningsNeverAddLines) {
  // A PNG with a damaged text chunk (libpng warns and drops it).
  const QByteArray png = ReadAll(in);
  // Eight bytes of signature and the IHDR chunk, 12 + 13 = 25 bytes. IHDR has to stay first, so
  // the damaged chunk goes in right behind it.
  const qsizetype afterHeader = 8 + 25;
  ASSERT_TRUE(WriteFile(Path("warns.png"), png.left(afterHeader) +
                                               PngChunk("tEXt", QByteArray("Comment\0damaged", 15), false) +
                                               png.mid(afterHeader)));

  // An 8 x 8 RGB TIFF with a tag libtiff does not know (it warns), whole and with its strip cut short.
  const auto tiff = [](bool whole) {
    // The TIFF starts with "II", which means low byte first, the reverse of BigEndian above.
    const auto u16 = [](int v) { return Bytes({v, v >> 8}); };
    const auto u32 = [](std::uint32_t v) { return Bytes({int(v), int(v >> 8), int(v >> 16), int(v >> 24)}); };
    struct Entry {
      int tag, type;
      std::uint32_t count, value;
    };
    // Header, the bits a sample, the unknown tag's text, the directory, then the strip, last so
    // that cutting the file cuts the strip.
    const std::uint32_t bits = 8, note = bits + 6, ifd = note + 6, ifdSize = 2 + 11 * 12 + 4, strip = ifd + ifdSize;
    // The offsets come to 8 for bits, 14 for note, 20 for ifd and 158 for strip, as the directory
    // takes 2 + 11 * 12 + 4 = 138 bytes. Adding an entry means changing the 11. Entries are sorted
    // by tag, as TIFF requires, and a value over four bytes, such as the three shorts of tag 258,
    // is given by its offset.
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
    // The cut file has 20 bytes of pixels while its directory still promises 192.
    file += whole ? pixels : pixels.left(20);
    return file;
  };
  ASSERT_TRUE(WriteFile(Path("warns.tif"), tiff(true)));
  ASSERT_TRUE(WriteFile(Path("cut.tif"), tiff(false)));

  // Uses Binary and not Cli, as the libraries' warnings would go to the process's standard error.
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

namespace {

struct ShellResult {
  int status;  // -1: did not end by itself
  QByteArray out;
  QString err;
};

// The binary run from a shell script in `folder`, so arguments can be bytes that are not UTF-8
// (QProcess would pass them through a lossy conversion): "$0" is the binary. `limitBytes` > 0
// caps the size of any file it writes, with SIGXFSZ's default action: a kill where a write
// crosses the cap.
ShellResult Shell(const QString& folder, const QString& script, qint64 limitBytes = 0) {
  QProcess p;
  p.setWorkingDirectory(folder);
  if (limitBytes > 0)
    p.setChildProcessModifier([limitBytes] {
      ::signal(SIGXFSZ, SIG_DFL);
      // The default action of SIGXFSZ writes a core file; a core limit of zero keeps it out of the
      // folder whose entries the tests count. The limits are set in the child before the shell
      // starts, so the test's own process is not capped.
      const rlimit noCore{0, 0}, cap{rlim_t(limitBytes), rlim_t(limitBytes)};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::setrlimit(RLIMIT_FSIZE, &cap);
    });
  p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(HALVANE_CLI_PATH)});
  const bool ended = p.waitForFinished(20000);
  // The second wait collects the killed process, so that its output can be read and nothing is
  // left running.
  if (!ended) p.kill(), p.waitForFinished();
  // -2 stands for death by a signal. The scripts use exec, so the tool takes the shell's place and
  // its signal is seen here; otherwise the shell would report it as an ordinary exit code.
  const int status = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  return {status, p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

// Hidden entries are included, so a forgotten temporary file shows, and sorting by name lets the
// result be compared with a fixed list.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Takes raw bytes, since a QString cannot hold a name such as "out\xe9.png". A link to nothing
// counts as existing too.
bool RawExists(const QByteArray& path) {
  struct stat info {};
  return ::lstat(path.constData(), &info) == 0;
}

}  // namespace

// What a careless user or an attacker passes: names that are not UTF-8, a FIFO or a drawing as
// IN, "-" as OUT. Each gets its exit status, at most one line, and what it leaves on disk.
TEST_F(OutputTest, HostileNamesAndInputsGetTheirOutcome) {
  const QByteArray folder = Local(dir->path());
  const QString filter = QStringLiteral(" --filter 200,30,30");
  // Another photo, under the name a lossy conversion of "out\xe9.png" would give.
  ASSERT_TRUE(WriteFile(Path(QString::fromUtf8("out\xef\xbf\xbd.png")), "another photo"));
  // No writer ever opens it. A tool that opened it for reading in the usual way would hang until
  // Shell's 20 seconds were over and get the status -1.
  ASSERT_EQ(::mkfifo(Local(Path("fifo.png")), 0600), 0);
  ASSERT_TRUE(WriteFile(Path("drawing.png"),
                        "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'/>"));
  ASSERT_TRUE(QFile::copy(in, Path("copy")));
  // The copy is made under a plain name and renamed by bytes, as Qt's functions take a QString.
  ASSERT_EQ(::rename(Local(Path("copy")), (folder + "/in\xe9.png").constData()), 0);

  struct Case {
    const char* what;
    QString script;
    int status;
    const char* says;  // the one line's end; null: no line
  };
  // printf turns \351, octal for 0xE9, into that byte, so the script itself stays ASCII. Before a
  // dot the byte is not valid UTF-8. In the error line it is expected as the four characters \xe9.
  const Case cases[] = {
      {"OUT not UTF-8", "exec \"$0\" splash in.png \"$(printf 'out\\351.png')\"" + filter, kCliOk, nullptr},
      {"IN not UTF-8", "exec \"$0\" splash \"$(printf 'in\\351.png')\" out2.png" + filter, kCliOk, nullptr},
      {"IN a FIFO, with no writer", "exec \"$0\" splash fifo.png out3.png" + filter, kCliIoError,
       "not a file (a FIFO, a device or a socket)"},
      {"IN a drawing as large as it likes", "exec \"$0\" splash drawing.png out4.png" + filter, kCliIoError,
       "not a picture in a known format"},
      {"an error names the bytes as they are", "exec \"$0\" splash \"$(printf 'gone\\351.png')\" out5.png" + filter,
       kCliIoError, "gone\\xe9.png: no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShellResult r = Shell(dir->path(), c.script);
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    if (c.says) {
      ASSERT_EQ(Lines(r.err).size(), 1) << r.err.toStdString();
      EXPECT_TRUE(r.err.trimmed().endsWith(QLatin1String(c.says))) << r.err.toStdString();
    } else {
      EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
  }
  // The names as given, and nothing else touched.
  {
    QFile raw;
    // Opened by its bytes with the POSIX call, then handed to QFile, which closes the descriptor
    // when it goes.
    const int fd = ::open((folder + "/out\xe9.png").constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(raw.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_TRUE(raw.readAll().startsWith("\x89PNG"));
  }
  // Had the name gone through a lossy conversion, the picture would have landed on this file.
  EXPECT_EQ(ReadAll(Path(QString::fromUtf8("out\xef\xbf\xbd.png"))), "another photo");
  EXPECT_TRUE(IsPng(Path("out2.png")));
  for (const char* never : {"out3.png", "out4.png", "out5.png"}) EXPECT_FALSE(RawExists(folder + '/' + never)) << never;
  EXPECT_TRUE(Leftovers(dir->path()).isEmpty());
  ::unlink((folder + "/out\xe9.png").constData());  // QTemporaryDir cannot name them
  ::unlink((folder + "/in\xe9.png").constData());
}

// "-" writes to standard output: PNG, or the app's JPEG with --format jpeg; nothing on disk.
TEST_F(OutputTest, ADashWritesToStandardOutput) {
  const ShellResult png = Shell(dir->path(), "exec \"$0\" splash in.png - --filter 200,30,30");
  EXPECT_EQ(png.status, kCliOk) << png.err.toStdString();
  EXPECT_TRUE(png.err.isEmpty());
  EXPECT_EQ(QImage::fromData(png.out, "png").size(), QSize(600, 400));
  const ShellResult jpeg = Shell(dir->path(), "exec \"$0\" frame in.png - --frame circle --format jpeg");
  EXPECT_EQ(jpeg.status, kCliOk) << jpeg.err.toStdString();
  // The bytes a JPEG starts with.
  EXPECT_TRUE(jpeg.out.startsWith("\xFF\xD8\xFF"));
  EXPECT_EQ(QImage::fromData(jpeg.out, "jpeg").size(), QSize(600, 400));
  const ShellResult bad = Shell(dir->path(), "exec \"$0\" splash in.png - --format gif");
  EXPECT_EQ(bad.status, kCliUsage);
  EXPECT_TRUE(bad.out.isEmpty());
  // Nothing but IN is in the folder: no output, no temporary file and no file named "-".
  EXPECT_EQ(Entries(dir->path()), QStringList{"in.png"});
}

// A run killed in the middle of its write leaves its temporary file beside OUT, named after its
// process; the next run into that folder removes it, and leaves a live process's alone.
TEST_F(OutputTest, ARunKilledMidWriteLeavesATemporaryFileTheNextRunRemoves) {
  const QString noisy = Path("noisy.png");
  {
    // Noise hardly compresses, so the written PNG is sure to pass the 64 KiB cap and the run is
    // cut off in its write.
    QImage image(512, 512, QImage::Format_RGB32);
    std::mt19937 rng(5);
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) image.setPixel(x, y, rng() | 0xFF000000u);
    ASSERT_TRUE(image.save(noisy, "png"));
  }
  ASSERT_TRUE(WriteFile(Path("out.png"), "old"));
  const ShellResult killed =
      Shell(dir->path(), "exec \"$0\" splash noisy.png out.png --filter 200,30,30", 64 * 1024);
  EXPECT_EQ(killed.status, -2);  // killed by SIGXFSZ
  EXPECT_EQ(ReadAll(Path("out.png")), "old");
  const QStringList left = Leftovers(dir->path());
  ASSERT_EQ(left.size(), 1);
  // The digits after the prefix are the process number, by which the next run can tell whether the
  // owner is still alive.
  EXPECT_TRUE(left[0].contains(QRegularExpression("^\\.halvane-cli-[0-9]+-"))) << left[0].toStdString();
  // Named after the test's own process, which is certainly alive while the next run looks.
  const QString live = QStringLiteral(".halvane-cli-%1-abcdef").arg(::getpid());
  ASSERT_TRUE(WriteFile(Path(live), "a run under way"));

  const CliResult again = Binary({"splash", in, Path("out.png"), "--filter", "200,30,30"});
  EXPECT_EQ(again.status, kCliOk) << again.err.toStdString();
  EXPECT_TRUE(IsPng(Path("out.png")));
  EXPECT_EQ(Leftovers(dir->path()), QStringList{live});
}

// Under a memory limit (well below what the picture needs, whatever the worker threads take) an
// allocation fails somewhere in a large picture's run: the CLI says so in
// one line and exits 1, as for any failure, never dies on the exception; OUT is left as it was.
TEST_F(OutputTest, RunningOutOfMemoryIsOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
#endif
  // 7000 x 7000 pixels at four bytes are 196,000,000 bytes. The limit of 350000 KiB is about
  // 358,000,000, so one copy fits but two do not. One flat colour keeps the file itself small.
  QImage large(7000, 7000, QImage::Format_RGB32);
  large.fill(QColor(128, 32, 32));
  ASSERT_TRUE(large.save(Path("large.png"), "png"));
  ASSERT_TRUE(WriteFile(Path("out.png"), "old"));
  const ShellResult r = Shell(dir->path(), "ulimit -v 350000 && exec \"$0\" splash large.png out.png --filter 200,30,30");
  EXPECT_EQ(r.status, kCliIoError) << r.err.toStdString();
  ASSERT_EQ(Lines(r.err).size(), 1) << r.err.toStdString();
  // The end of the line alone is checked, as the allocation may fail at different points of the
  // run.
  EXPECT_TRUE(r.err.trimmed().endsWith("memory")) << r.err.toStdString();
  EXPECT_EQ(ReadAll(Path("out.png")), "old");
  EXPECT_TRUE(Leftovers(dir->path()).isEmpty());
}
