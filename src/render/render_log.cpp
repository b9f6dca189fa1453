/*
 * Defines the lcRender category, which by default logs from info level up.
 */
#include "render/render_log.h"

Q_LOGGING_CATEGORY(lcRender, "halvane.render", QtInfoMsg)
