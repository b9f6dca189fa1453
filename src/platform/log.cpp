/*
 * Defines the log categories, each dropping debug messages unless a logging rule turns them on.
 */
#include "platform/log.h"

Q_LOGGING_CATEGORY(lcFlow, "halvane.flow", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStudio, "halvane.studio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "halvane.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "halvane.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "halvane.platform", QtInfoMsg)
