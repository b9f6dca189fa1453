#pragma once

#include <QLoggingCategory>

// The render layer's log (halvane.render); it sits beside the platform, not above it.
Q_DECLARE_LOGGING_CATEGORY(lcRender)
