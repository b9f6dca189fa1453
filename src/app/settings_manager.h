#pragma once

namespace halvane {

// The user's settings, one JSON text in the preference store; read at start-up.
class SettingsManager {
 public:
  enum class SettingType { BrushVerticalOffset = 0 };

  static void Init();
};

}  // namespace halvane
