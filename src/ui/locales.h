#pragma once

#include <QString>

namespace halvane {

// The external links, settings of the build (CMake cache variables HALVANE_ANDROID_STORE_URL,
// HALVANE_FACEBOOK_LINK and HALVANE_INSTAGRAM_LINK).
struct Locales {
  static inline const QString AndroidStoreUrl = QStringLiteral(HALVANE_ANDROID_STORE_URL);
  static inline const QString FacebookLink = QStringLiteral(HALVANE_FACEBOOK_LINK);
  static inline const QString InstagramLink = QStringLiteral(HALVANE_INSTAGRAM_LINK);
};

}  // namespace halvane
