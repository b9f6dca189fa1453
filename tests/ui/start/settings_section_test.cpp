/*
 * Drives the settings section through its own field, step buttons and toggles, then compares what
 * the widget shows with what the settings manager returns and with the raw JSON left in the
 * preference store. SetUp stores a vertical offset of 30 and nothing for the toggles. A restart is
 * played by building a new manager and a new section over the same store, with the manager's Init
 * before the section's.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_preference_store.h"
#include "ui/settings_manager.h"
#include "ui/start/ui_studio_start_settings.h"

using namespace halvane;

// Members are built in declaration order, so section receives links while it is still empty. SetUp
// fills links before section.Init(), and links must stay declared above section.
class SettingsSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    links.services = {&app, &prefs, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    prefs.SetString("HLV-settings_data", "{\"BrushVerticalOffset\":30}");
    settings.emplace(&prefs, &app);
    links.settings = &*settings;
    settings->Init();
    section.Init();
  }
  int Stored() { return settings->GetSetting(SettingsManager::SettingType::BrushVerticalOffset); }
  void Type(const QString& t) { section.verticalOffsetInputField->setText(t); }
  QString Field() { return section.verticalOffsetInputField->text(); }

  FakeAppServices app;
  FakePreferenceStore prefs;
  std::optional<SettingsManager> settings;  // one run's; a new one for each start
  ScreenLinks links;
  UIStudioStart_Settings section{links};
};

TEST_F(SettingsSectionTest, InitShowsTheStoredValueAndStoresNothing) {
  EXPECT_EQ(Field(), "30");
  // Compares the whole text, so a default written for another setting during Init would fail here
  // too.
  EXPECT_EQ(prefs.Raw("HLV-settings_data").toString(), "{\"BrushVerticalOffset\":30}");
  EXPECT_FALSE(section.IsActive());
}

// What the field keeps and shows of typed text: digits and a leading minus, the number clamped to
// -100..100 and shown as stored; a field still being typed (empty, a lone minus) stores nothing.
TEST_F(SettingsSectionTest, TheFieldTakesDigitsOnlyAndShowsTheStoredValueClamped) {
  struct Case {
    QString typed;
    const char* shown;
    int stored;
  };
  // The rows share one section and run in order, so a row that stores nothing keeps the number
  // before it: "-" leaves -100, "abc" leaves 12. Characters are dropped before the clamp: "1,000"
  // becomes 1000 and then 100. The eleven-digit rows exceed a 32-bit int and must still end at the
  // bound, not wrap.
  const Case cases[] = {{"150", "100", 100},
                        {"500", "100", 100},
                        {"-250", "-100", -100},
                        {"-", "-", -100},
                        {"-20", "-20", -20},
                        {"", "", -20},
                        {" 7 ", "7", 7},
                        {"+12", "12", 12},
                        {"12x", "12", 12},
                        {"abc", "", 12},
                        {"1,000", "100", 100},
                        {"1.5", "15", 15},
                        {"99999999999", "100", 100},
                        {"-99999999999", "-100", -100},
                        {"007", "7", 7},
                        {"-0", "0", 0},
                        {"4-2", "42", 42},
                        {QString::fromUtf8("\u0663"), "", 42},  // a digit of another script
                        {"0", "0", 0}};
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(Field(), c.shown) << "typed \"" << c.typed.toStdString() << "\"";
    EXPECT_EQ(Stored(), c.stored) << "typed \"" << c.typed.toStdString() << "\"";
  }
  EXPECT_EQ(prefs.Raw("HLV-settings_data").toString(), "{\"BrushVerticalOffset\":0}");  // saved at once
}

TEST_F(SettingsSectionTest, TheStepButtonsStepTheFieldOneAClickWithinTheBounds) {
  Type("5");
  section.verticalOffsetPlus->click();
  EXPECT_EQ(Field(), "6");
  EXPECT_EQ(Stored(), 6);
  Type("");  // an empty field steps from the stored value
  // The last stored value is 6, so the empty field goes to 5 rather than to -1.
  section.verticalOffsetMinus->click();
  EXPECT_EQ(Field(), "5");
  EXPECT_EQ(Stored(), 5);
  Type("100");
  section.verticalOffsetPlus->click();
  EXPECT_EQ(Field(), "100");
  EXPECT_EQ(Stored(), 100);
  Type("-100");
  section.verticalOffsetMinus->click();
  EXPECT_EQ(Field(), "-100");
  EXPECT_EQ(Stored(), -100);
}

TEST_F(SettingsSectionTest, KeepLocationIsOffUntilTurnedOnAndEachFlipIsStored) {
  EXPECT_FALSE(section.keepLocationToggle->isOn());  // nothing stored for it: off
  section.keepLocationToggle->setIsOn(true);
  EXPECT_EQ(prefs.Raw("HLV-settings_data").toString(), "{\"BrushVerticalOffset\":30,\"KeepLocation\":1}");
  section.keepLocationToggle->setIsOn(false);
  EXPECT_EQ(settings->GetSetting(SettingsManager::SettingType::KeepLocation), 0);

  // A stored "on" shows as on at the next start.
  prefs.SetString("HLV-settings_data", "{\"BrushVerticalOffset\":30,\"KeepLocation\":1}");
  // The optional keeps its value in place, so links.settings still points at the manager after
  // emplace.
  settings.emplace(&prefs, &app);
  settings->Init();
  UIStudioStart_Settings next{links};
  next.Init();
  EXPECT_TRUE(next.keepLocationToggle->isOn());
}

TEST_F(SettingsSectionTest, CleanEdgesIsOnUntilTurnedOffAndStoredAsThree) {
  EXPECT_TRUE(section.cleanEdgesToggle->isOn());  // nothing stored for it: on
  // Reordering the enum would fail here; the stored JSON names the setting by its key instead.
  EXPECT_EQ(static_cast<int>(SettingsManager::SettingType::CleanEdges), 3);
  section.cleanEdgesToggle->setIsOn(false);
  EXPECT_EQ(prefs.Raw("HLV-settings_data").toString(), "{\"BrushVerticalOffset\":30,\"CleanEdges\":0}");
  // The argument is the opposite of the expected answer, so a result that merely echoed it would
  // fail. The last check does the same with false.
  EXPECT_FALSE(settings->IsOn(SettingsManager::SettingType::CleanEdges, true));

  settings.emplace(&prefs, &app);
  settings->Init();
  UIStudioStart_Settings next{links};
  next.Init();
  EXPECT_FALSE(next.cleanEdgesToggle->isOn());
  next.cleanEdgesToggle->setIsOn(true);
  EXPECT_TRUE(settings->IsOn(SettingsManager::SettingType::CleanEdges, false));
}
