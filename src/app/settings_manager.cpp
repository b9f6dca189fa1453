#include "app/settings_manager.h"

namespace halvane {

void SettingsManager::Init() {}

}  // namespace halvane
