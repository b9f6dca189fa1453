#pragma once

namespace halvane {

// The settings store: the user's settings, read at start-up.
// For now it has no settings to read; the brush offset comes with the manual screen.
class SettingsManager {
 public:
  static inline SettingsManager* instance = nullptr;
  SettingsManager() { instance = this; }
  ~SettingsManager() {
    if (instance == this) instance = nullptr;
  }
  void Init() {}
};

}  // namespace halvane
