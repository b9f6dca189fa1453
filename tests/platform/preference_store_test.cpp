#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>

#include "support/test_files.h"
#include "platform/fakes/log_capture.h"
#include "platform/qsettings_preference_store.h"

using namespace halvane;

namespace {

// QSettings shares one in-memory copy per file within a process; a copy of the file under a new
// name is read from disk, as the next start of the app reads it.
QString CopyOnDisk(const QString& path, const QString& to) {
  EXPECT_TRUE(QFile::copy(path, to));
  return to;
}

QString WriteIni(const QString& path, const QByteArray& text) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[General]\n" + text + "\n");
  return path;
}

}  // namespace

TEST(QSettingsPreferenceStore, ValuesSurviveARestart) {
  QTemporaryDir dir;
  const QString file = dir.filePath("prefs.ini");
  const std::pair<const char*, int> ints[] = {{"zero", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
  const std::pair<const char*, QString> strings[] = {
      {"empty", ""},          {"comma", "a, b"}, {"variant", "@Variant(x)"}, {"lines", "one\ntwo"},
      {"unicode", "Größe ✓"}, {"digits", "007"}, {"Group/key", "slash"},     {"spaces", "  padded  "},
  };
  {
    QSettingsPreferenceStore store(file);
    for (const auto& [key, value] : ints) store.SetInt(key, value);
    for (const auto& [key, value] : strings) store.SetString(key, value);
    store.SetInt("gone", 5);
    store.DeleteKey("gone");
  }
  QSettingsPreferenceStore reopened(CopyOnDisk(file, dir.filePath("copy.ini")));
  for (const auto& [key, value] : ints) EXPECT_EQ(reopened.GetInt(key, 42), value) << key;
  for (const auto& [key, value] : strings) EXPECT_EQ(reopened.GetString(key, "dflt"), value) << key;
  EXPECT_FALSE(reopened.HasKey("gone"));
  EXPECT_TRUE(reopened.HasKey("zero"));
}

TEST(QSettingsPreferenceStore, EveryWriteIsOnDiskAtOnce) {
  QTemporaryDir dir;
  const QString file = dir.filePath("prefs.ini");
  QSettingsPreferenceStore store(file);
  store.SetInt("count", 3);
  store.SetString("name", "x");
  // Read from a copy while the store is still alive: nothing waits for its destruction.
  QSettingsPreferenceStore other(CopyOnDisk(file, dir.filePath("a.ini")));
  EXPECT_EQ(other.GetInt("count"), 3);
  EXPECT_EQ(other.GetString("name"), "x");
  store.DeleteKey("count");
  EXPECT_FALSE(QSettingsPreferenceStore(CopyOnDisk(file, dir.filePath("b.ini"))).HasKey("count"));
}

TEST(QSettingsPreferenceStore, TextOnDiskReadsByItsKind) {
  struct Case {
    const char* text;  // as it stands in the file
    int asInt;         // GetInt with default -7
    QString asString;  // GetString with default "dflt"
  };
  const Case cases[] = {
      {"12", 12, "12"},       {"-3", -3, "-3"},
      {"abc", -7, "abc"},     {"12x", -7, "12x"},
      {"1.5", -7, "1.5"},     {"1e3", -7, "1e3"},
      {"0x10", -7, "0x10"},   {"+5", -7, "+5"},
      {"\" 12\"", -7, " 12"}, {"2147483648", -7, "2147483648"},
      {"true", -7, "true"},   {"", -7, ""},
  };  // "a, b" reads as a list, which the store never writes: see the damaged-file cases
  QTemporaryDir dir;
  int n = 0;
  for (const Case& c : cases) {
    QSettingsPreferenceStore store(
        WriteIni(dir.filePath(QString::number(n++) + ".ini"), QByteArray("k=") + c.text));
    EXPECT_TRUE(store.HasKey("k")) << c.text;
    EXPECT_EQ(store.GetInt("k", -7), c.asInt) << c.text;
    EXPECT_EQ(store.GetString("k", "dflt"), c.asString) << c.text;
  }
  QSettingsPreferenceStore empty(dir.filePath("none.ini"));
  EXPECT_EQ(empty.GetInt("k", -7), -7);
  EXPECT_EQ(empty.GetString("k", "dflt"), "dflt");
}

// The reading rules, which the store and its test double share, on values of every kind.
TEST(QSettingsPreferenceStore, TypedValuesOfOtherKindsReadAsTheDefault) {
  struct Case {
    const char* name;
    QVariant value;
    int asInt;
    QString asString;
  };
  const Case cases[] = {
      {"double", 1.5, -7, "dflt"},
      {"whole double", 12.0, -7, "dflt"},
      {"bool", true, -7, "dflt"},
      {"list", QStringList{"a", "b"}, -7, "dflt"},
      {"bytes", QByteArray("12"), -7, "dflt"},
      {"long long", qlonglong(40), 40, "40"},
      {"long long too big", qlonglong(INT_MAX) + 1, -7, "2147483648"},
      {"unsigned too big", quint64(1) << 40, -7, "1099511627776"},
      {"nothing", QVariant(), -7, "dflt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadIntPreference(c.value, -7), c.asInt) << c.name;
    EXPECT_EQ(ReadStringPreference(c.value, "dflt"), c.asString) << c.name;
  }
}

// A file that only outside damage explains is kept beside itself, byte for byte, and the store
// starts empty; the next write makes a sound file, and no failure is logged for it.
TEST(QSettingsPreferenceStore, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  QByteArray binary;
  for (int i = 0; i < 256; ++i) binary.append(static_cast<char>(i));
  // Larger than any file the store writes, though every line of it is sound.
  QByteArray huge = "[General]\n";
  for (int i = 0; i < 20000; ++i) huge += "k" + QByteArray::number(i) + "=1\n";
  const struct {
    const char* name;
    QByteArray content;
    const char* found;  // in the log line
    bool fifo = false;  // a FIFO in the file's place, which would stop the start-up
  } cases[] = {
      {"FIFO", {}, "it is not a regular file", true},
      {"huge file", huge, "more than any settings file Halvane writes"},
      {"binary file", binary, "not a settings file"},
      {"list", "[General]\nHLV-settings_data=a, b\nother=1\n", "\"HLV-settings_data\" holds a list"},
      {"byte array", "[General]\nk=@ByteArray(xyz)\n", "\"k\" holds a byte array"},
      {"typed variant", "[General]\nk=@Point(1 2)\n", "\"k\" holds a value of kind QPoint"},
      {"unknown variant", "[General]\nk=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5junk)\n", "\"k\" holds"},
  };
  int n = 0;
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prefs%1.ini").arg(n++));
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    LogCapture log;
    QSettingsPreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("HLV-settings_data")) << c.name;
    EXPECT_FALSE(store.HasKey("k")) << c.name;
    EXPECT_FALSE(store.HasKey("k1")) << c.name;
    if (c.fifo) {
      struct stat info {};
      EXPECT_TRUE(::lstat(QFile::encodeName(file + ".damaged").constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    } else {
      QFile kept(file + ".damaged");
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.name;
      EXPECT_EQ(kept.readAll(), c.content) << c.name;
    }
    // Qt may add a line of its own about a value it cannot load; the store says one.
    const QStringList ours = log.Errors().filter("halvane.platform");
    ASSERT_EQ(ours.size(), 1) << c.name;
    EXPECT_TRUE(ours[0].contains(c.found)) << c.name << ": " << ours[0].toStdString();
    EXPECT_TRUE(ours[0].contains(file + ".damaged")) << c.name;

    store.SetString("HLV-settings_data", "{}");
    EXPECT_EQ(log.Errors().filter("halvane.platform").size(), 1) << c.name << ": a write that worked is not a failure";
    QSettingsPreferenceStore reopened(CopyOnDisk(file, dir.filePath("again.ini")));
    EXPECT_EQ(reopened.GetString("HLV-settings_data"), "{}") << c.name;
  }
}

// Damage a caller finds inside a sound file (a value it cannot parse) is kept as a copy, which the
// caller's next write would otherwise overwrite.
TEST(QSettingsPreferenceStore, ADamagedValueACallerFindsIsKeptAsACopy) {
  QTemporaryDir dir;
  const QString file = WriteIni(dir.filePath("prefs.ini"), "HLV-settings_data=\"{\\\"BrushVerticalOffset\\\":1e308}\"");
  const QByteArray before = test::ReadAll(file);
  QSettingsPreferenceStore store(file);
  ASSERT_TRUE(store.HasKey("HLV-settings_data"));
  LogCapture log;
  store.KeepDamagedCopy(QStringLiteral("BrushVerticalOffset is out of range"));
  store.SetString("HLV-settings_data", "{}");
  EXPECT_EQ(test::ReadAll(file + ".damaged"), before);
  const QStringList ours = log.Errors().filter("halvane.platform");
  ASSERT_EQ(ours.size(), 1);
  EXPECT_TRUE(ours[0].contains("out of range") && ours[0].contains(file + ".damaged")) << ours[0].toStdString();
  // A second find never overwrites the first copy.
  store.KeepDamagedCopy(QStringLiteral("again"));
  EXPECT_EQ(test::ReadAll(file + ".damaged"), before);
  EXPECT_TRUE(QFileInfo::exists(file + ".damaged-2"));
}

TEST(QSettingsPreferenceStore, AnEarlierDamagedCopyIsNeverOverwritten) {
  QTemporaryDir dir;
  const QString file = dir.filePath("prefs.ini");
  for (const QByteArray& first : {QByteArray("first"), QByteArray("second")}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nk=@ByteArray(" + first + ")\n");
    f.close();
    QSettingsPreferenceStore store(file);
  }
  QFile a(file + ".damaged"), b(file + ".damaged-2");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_TRUE(a.readAll().contains("first"));
  EXPECT_TRUE(b.readAll().contains("second"));
}

TEST(QSettingsPreferenceStore, AFailedWriteIsLogged) {
  QTemporaryDir dir;
  // A folder that is a file: no write can succeed there, whatever the user's rights.
  WriteIni(dir.filePath("folder"), "");
  LogCapture log;
  QSettingsPreferenceStore store(dir.filePath("folder/prefs.ini"));
  EXPECT_TRUE(log.Errors().isEmpty());
  store.SetInt("k", 2);
  EXPECT_TRUE(log.Contains("could not be written"));
}

// Every Qt test process runs in a home of its own (the test main sets it), so the default store,
// the album and the caches never reach the user's files and parallel tests never meet.
TEST(TestHome, DefaultLocationsLieInTheProcessOwnHome) {
  const QString home = QDir::homePath();
  EXPECT_TRUE(home.startsWith(QDir::tempPath())) << home.toStdString();
  for (const auto location : {QStandardPaths::AppConfigLocation, QStandardPaths::CacheLocation,
                              QStandardPaths::PicturesLocation, QStandardPaths::AppDataLocation}) {
    const QString path = QStandardPaths::writableLocation(location);
    EXPECT_TRUE(path.startsWith(home + QLatin1Char('/'))) << path.toStdString();
  }
}
