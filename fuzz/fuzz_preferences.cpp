// The preference file as it lies on disk, and the settings text inside it: whatever either holds,
// reading never crashes, and a damaged file is kept aside rather than rewritten.
#include <QFile>

#include "fuzz_common.h"
#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_preference_store.h"
#include "platform/qsettings_preference_store.h"
#include "ui/settings_manager.h"

using namespace halvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString file = fuzz::WriteScratch(QStringLiteral("prefs.ini"), data, size);
  QFile::remove(file + QStringLiteral(".damaged"));
  {
    QSettingsPreferenceStore store(file);
    (void)store.GetString(SettingsManager::kStoreKey);
    (void)store.GetInt(SettingsManager::kStoreKey);
  }

  // The same bytes as the stored settings text.
  FakeAppServices app;
  FakePreferenceStore prefs;
  prefs.SetString(SettingsManager::kStoreKey,
                  QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  SettingsManager settings(&prefs, &app);
  settings.Init();
  (void)settings.GetSetting(SettingsManager::SettingType::BrushVerticalOffset);
  return 0;
}
