#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace halvane {

class IAppServices;
class IPreferenceStore;

// The user's settings, one JSON text in the preference store; read at start-up. The composition
// root makes the one set and hands it to the screens and the flow through their links.
class SettingsManager {
 public:
  // KeepLocation: 1 when a save keeps the photo's GPS position, 0 (the default) when it drops it.
  // SaveAt1920: 1 when a save is at most kSaveCappedSide pixels on its longer side ("Save at 1920
  // pixels"), 0 (the default) when it keeps the photo's own size ("Save at full size").
  // CleanEdges: 0 for the bare match rule in splash and swap; anything else, or no entry (the
  // default), for soft, cleaned masks.
  // KeepOriginals: 0 when saves keep no original to edit again; anything else, or no entry (the
  // default), keeps the photo each edit started from ("Keep originals to edit again").
  enum class SettingType { BrushVerticalOffset = 0, KeepLocation = 1, SaveAt1920 = 2, CleanEdges = 3, KeepOriginals = 4 };
  using SettingsTable = std::map<SettingType, std::int32_t>;

  // The range the settings section keeps the brush offset in; a stored value outside it (only a
  // hand edit makes one) is clamped on reading.
  static constexpr int kMinBrushVerticalOffset = -100;
  static constexpr int kMaxBrushVerticalOffset = 100;
  // The longer side of a save under "Save at 1920 pixels".
  static constexpr int kSaveCappedSide = 1920;

  // Preference key of the stored text.
  static inline const QString kStoreKey = QStringLiteral("HLV-settings_data");

  // Settings stored in `store`; `app` gives the screen height the brush offset's default follows.
  // Either may be null (nothing stored; an offset of 0).
  SettingsManager(IPreferenceStore* store, IAppServices* app) : store_(store), app_(app) {}

  // Loads the stored settings; with none stored, the defaults are put in force and stored.
  void Init();
  // The value in force; 0 when the table has no entry for `type` or before Init.
  int GetSetting(SettingType type) const;
  // A switch's state: the entry is not 0, or `absent` when there is no entry (or before Init).
  bool IsOn(SettingType type, bool absent) const;
  // Replaces or adds the entry and stores all settings. Ignored before Init.
  void SetSetting(SettingType type, int newVal);
  // Puts exactly the defaults in force and stores them.
  void ResetToDefaults();

  // The member name of `type` in the stored text; empty for a value outside the enum.
  static QString SettingName(SettingType type);

 private:
  const SettingsTable& Defaults();
  void Save();

  IPreferenceStore* store_ = nullptr;
  IAppServices* app_ = nullptr;
  std::optional<SettingsTable> defaultData_;
  std::optional<SettingsTable> currentSettings_;
};

}  // namespace halvane
