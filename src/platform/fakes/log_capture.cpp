/*
 * Puts a Qt message handler in place that stores each line in the innermost capture and passes it
 * on to the handler from before the first one. Each destructor restores what its constructor
 * found, so captures must end in reverse order of creation.
 */
#include "platform/fakes/log_capture.h"

namespace halvane {

namespace {
LogCapture* g_current = nullptr;
QtMessageHandler g_original = nullptr;
}  // namespace

LogCapture::LogCapture() : previous_(g_current) {
  previousHandler_ = qInstallMessageHandler(&LogCapture::Handler);
  // Only the outermost capture finds the outside handler; a nested one gets Handler itself back,
  // and forwarding to that would recurse without end.
  if (!previous_) g_original = previousHandler_;
  g_current = this;
}

LogCapture::~LogCapture() {
  g_current = previous_;
  qInstallMessageHandler(previousHandler_);
}

bool LogCapture::Contains(const QString& text) const {
  for (const QString& line : lines_)
    if (line.contains(text)) return true;
  return false;
}

void LogCapture::Clear() {
  lines_.clear();
  errors_.clear();
}

void LogCapture::Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_current) {
    const QString line = QString::fromUtf8(context.category ? context.category : "default") + ": " + message;
    g_current->lines_.append(line);
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) g_current->errors_.append(line);
  }
  if (g_original) g_original(type, context, message);
  else fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace halvane
