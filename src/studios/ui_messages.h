#pragma once

#include <QString>
#include <functional>

namespace halvane {

// How a studio puts a message in front of the user (the confirmation dialog, without a cancel
// button); the screens, which live above the studios, install it.
using MessageSink = std::function<void(const QString& text, std::function<void(bool)> callback)>;
void SetMessageSink(MessageSink sink);
// Logged and dropped when no sink is installed.
void ShowMessage(const QString& text, std::function<void(bool)> callback);

}  // namespace halvane
