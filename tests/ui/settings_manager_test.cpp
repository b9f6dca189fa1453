#include <gtest/gtest.h>

#include <optional>

#include "ui/settings_manager.h"
#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_preference_store.h"
#include "platform/fakes/log_capture.h"

using namespace halvane;
using Type = SettingsManager::SettingType;

namespace {

const QString kKey = QStringLiteral("HLV-settings_data");
// The full line as captured, with the logging category in front, because it is compared for
// equality.
const QString kNotInitialized = QStringLiteral("halvane.settings: SettingsManager: Current settings dictionary not initialized!");

class SettingsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.emplace(&prefs, &app);
  }

  // The next start of the app, on the same store.
  void Restart() {
    settings.emplace(&prefs, &app);
    settings->Init();
  }

  QVariant Stored() const { return prefs.Raw(kKey); }
  int Offset() const { return settings->GetSetting(Type::BrushVerticalOffset); }

  FakeAppServices app;
  FakePreferenceStore prefs;
  // The settings of one run of the app; a new one for each start.
  std::optional<SettingsManager> settings;
};

TEST_F(SettingsManagerTest, FirstRunStoresTheDefaultsFromTheScreenHeight) {
  // Single precision and truncation, not rounding: 1920 * 0.028 is 53.76.
  const std::pair<int, int> cases[] = {{1280, 35}, {1920, 53}, {2160, 60}, {2340, 65}, {2400, 67}, {0, 0}};
  for (const auto& [height, offset] : cases) {
    settings.emplace(&prefs, &app);
    prefs.Clear();
    app.screenHeight = height;
    LogCapture log;
    settings->Init();
    EXPECT_EQ(Offset(), offset) << height;
    EXPECT_EQ(Stored(), QVariant(QString("{\"BrushVerticalOffset\":%1}").arg(offset))) << height;
    EXPECT_TRUE(log.Errors().isEmpty()) << height;
  }
}

TEST_F(SettingsManagerTest, AnEmptyStoredTextCountsAsAFirstRun) {
  prefs.SetString(kKey, "");
  settings->Init();
  EXPECT_EQ(Offset(), 53);
  EXPECT_EQ(Stored(), QVariant("{\"BrushVerticalOffset\":53}"));
}

TEST_F(SettingsManagerTest, AnEmptyObjectLoadsAsAnEmptyTable) {
  prefs.SetString(kKey, "{}");
  settings->Init();
  EXPECT_EQ(Offset(), 0);
  EXPECT_EQ(Stored(), QVariant("{}"));
  // Resetting brings the default back in force and in store.
  settings->ResetToDefaults();
  EXPECT_EQ(Offset(), 53);
  EXPECT_EQ(Stored(), QVariant("{\"BrushVerticalOffset\":53}"));
}

TEST_F(SettingsManagerTest, ASetValueIsStoredAtOnceAndSurvivesARestart) {
  settings->Init();
  settings->SetSetting(Type::BrushVerticalOffset, -100);
  EXPECT_EQ(Offset(), -100);
  EXPECT_EQ(Stored(), QVariant("{\"BrushVerticalOffset\":-100}"));
  Restart();
  EXPECT_EQ(Offset(), -100);

  // Into an empty table, the entry is added; the extremes of int are stored as given (the setter
  // checks no range) and clamped when read back.
  prefs.SetString(kKey, "{}");
  Restart();
  settings->SetSetting(Type::BrushVerticalOffset, INT32_MIN);
  EXPECT_EQ(Stored(), QVariant("{\"BrushVerticalOffset\":-2147483648}"));
  settings->SetSetting(Type::BrushVerticalOffset, INT32_MAX);
  EXPECT_EQ(Offset(), INT32_MAX);
  Restart();
  EXPECT_EQ(Offset(), SettingsManager::kMaxBrushVerticalOffset);
}

TEST_F(SettingsManagerTest, StoredTextIsReadWhateverItsLayout) {
  const struct {
    const char* text;
    int offset;
  } cases[] = {
      {"{\"BrushVerticalOffset\":67}", 67},
      {" \n\t{ \"BrushVerticalOffset\" :\r\n -7 }\n", -7},
      {"{\"Other\":\"x\",\"BrushVerticalOffset\":12,\"More\":[1,{}]}", 12},  // unknown members are ignored
      {"{\"Unknown\":1}", 0},
      {"{\"BrushVerticalOffset\":1e2}", 100},  // a whole number, however written
      {"{\"BrushVerticalOffset\":-100}", -100},
  };
  for (const auto& c : cases) {
    prefs.SetString(kKey, c.text);
    LogCapture log;
    // The capture is already in place here, so errors logged during loading are counted.
    Restart();
    EXPECT_EQ(Offset(), c.offset) << c.text;
    EXPECT_TRUE(log.Errors().isEmpty()) << c.text;
    EXPECT_EQ(Stored(), QVariant(c.text)) << "reading rewrote " << c.text;
  }
}

// Only a hand edit stores a value outside the settings section's range; it is clamped on reading,
// said once, and the stored text stays as it was until the user changes the setting.
TEST_F(SettingsManagerTest, AnOffsetOutOfRangeIsClampedOnReading) {
  // The cases sit one step outside each end and far beyond. 2147483647 still fits an int, so it is
  // clamped to 100; one more would count as damage and give the default instead.
  const std::pair<const char*, int> cases[] = {
      {"{\"BrushVerticalOffset\":-100000}", -100},
      {"{\"BrushVerticalOffset\":-101}", -100},
      {"{\"BrushVerticalOffset\":101}", 100},
      {"{\"BrushVerticalOffset\":2147483647}", 100},
  };
  for (const auto& [text, offset] : cases) {
    prefs.SetString(kKey, text);
    LogCapture log;
    Restart();
    EXPECT_EQ(Offset(), offset) << text;
    // This must stop the test on failure, since the next check indexes the list.
    ASSERT_EQ(log.Errors().size(), 1) << text;
    EXPECT_TRUE(log.Errors()[0].contains("out of range; using")) << log.Errors()[0].toStdString();
    EXPECT_EQ(Stored(), QVariant(text)) << text;
  }
}

TEST_F(SettingsManagerTest, BeforeInitNothingIsReadOrChanged) {
  prefs.SetString(kKey, "{\"BrushVerticalOffset\":9}");
  LogCapture log;
  EXPECT_EQ(Offset(), 0);
  settings->SetSetting(Type::BrushVerticalOffset, 5);
  EXPECT_EQ(log.Errors(), QStringList({kNotInitialized, kNotInitialized}));
  EXPECT_EQ(Stored(), QVariant("{\"BrushVerticalOffset\":9}"));
}

TEST_F(SettingsManagerTest, DamagedTextFallsBackToTheDefaultsAndIsKeptUntilASave) {
  const struct {
    QVariant raw;
    const char* reason;
  } cases[] = {
      {QString("abc"), "not JSON"},
      {QString("{\"BrushVerticalOffset\":5"), "not JSON"},
      {QString("   "), "not JSON"},
      {QString("[1]"), "not a JSON object"},
      // A bare value at the top is refused by the parser or as a non-object; either is damage.
      {QString("\"text\""), "not "},
      {42, "not "},  // an integer in the store reads as the text "42"
      {QString("{\"BrushVerticalOffset\":\"x\"}"), "BrushVerticalOffset is not an integer"},
      {QString("{\"BrushVerticalOffset\":\"12\"}"), "BrushVerticalOffset is not an integer"},
      {QString("{\"BrushVerticalOffset\":1.5}"), "BrushVerticalOffset is not an integer"},
      {QString("{\"BrushVerticalOffset\":null}"), "BrushVerticalOffset is not an integer"},
      {QString("{\"BrushVerticalOffset\":true}"), "BrushVerticalOffset is not an integer"},
      {QString("{\"BrushVerticalOffset\":2147483648}"), "BrushVerticalOffset is out of range"},
      {QString("{\"BrushVerticalOffset\":-2147483649}"), "BrushVerticalOffset is out of range"},
      {QString("{\"BrushVerticalOffset\":1e300}"), "BrushVerticalOffset is out of range"},
  };
  for (const auto& c : cases) {
    const QString label = c.raw.toString();
    prefs.SetRaw(kKey, c.raw);
    LogCapture log;
    Restart();
    EXPECT_EQ(Offset(), 53) << label.toStdString();
    ASSERT_EQ(log.Errors().size(), 1) << label.toStdString();
    const QString error = log.Errors().first();
    EXPECT_TRUE(error.startsWith("halvane.settings: SettingsManager: stored settings are damaged (")) << error.toStdString();
    EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    EXPECT_TRUE(error.endsWith("); using the defaults")) << error.toStdString();
    EXPECT_EQ(Stored(), c.raw) << label.toStdString();
    // The store keeps a copy of the damaged text, which the next change overwrites.
    ASSERT_FALSE(prefs.DamagedCopies().isEmpty()) << label.toStdString();
    EXPECT_EQ(prefs.DamagedCopies().last().value(kKey), c.raw) << label.toStdString();

    settings->SetSetting(Type::BrushVerticalOffset, 20);
    EXPECT_EQ(Stored(), QVariant("{\"BrushVerticalOffset\":20}")) << label.toStdString();
  }
}

TEST_F(SettingsManagerTest, DefaultsAreFixedAtFirstUse) {
  app.screenHeight = 2400;
  settings->Init();
  // A later change of screen does not move the defaults for the rest of the run.
  app.screenHeight = 1280;
  settings->SetSetting(Type::BrushVerticalOffset, 1);
  settings->ResetToDefaults();
  EXPECT_EQ(Offset(), 67);
  EXPECT_EQ(Stored(), QVariant("{\"BrushVerticalOffset\":67}"));
}

// The name is the key inside the stored JSON, so changing it would leave values saved under the
// old name unread. It needs no fixture, as neither services nor Init are involved.
TEST(SettingsManager, SettingNameIsTheStoredMemberName) {
  EXPECT_EQ(SettingsManager::SettingName(Type::BrushVerticalOffset), "BrushVerticalOffset");
}

}  // namespace
