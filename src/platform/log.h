#pragma once

#include <QLoggingCategory>

// Log categories of the system. The log is qCInfo, the error log qCWarning.
Q_DECLARE_LOGGING_CATEGORY(lcFlow)      // halvane.flow
Q_DECLARE_LOGGING_CATEGORY(lcStudio)    // halvane.studio
Q_DECLARE_LOGGING_CATEGORY(lcUi)        // halvane.ui
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // halvane.settings
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)  // halvane.platform
