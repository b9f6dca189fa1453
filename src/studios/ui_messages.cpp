/*
 * Keeps one sink for the whole process and forwards messages to it; without one, the callback
 * never runs.
 */
#include "studios/ui_messages.h"

#include "platform/log.h"

namespace halvane {

namespace {
MessageSink g_sink;
}

void SetMessageSink(MessageSink sink) { g_sink = std::move(sink); }

void ShowMessage(const QString& text, std::function<void(bool)> callback) {
  if (g_sink) g_sink(text, std::move(callback));
  else qCWarning(lcStudio).noquote() << "No dialog for the message:" << text;
}

}  // namespace halvane
