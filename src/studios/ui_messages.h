#pragma once

#include <QString>
#include <functional>

namespace halvane {

// How a studio puts a message in front of the user (the confirmation dialog, without a cancel
// button): the screens live above the studios, so the composition root hands the studios the
// screens' dialog through their links (StudioLinks::messages).
using MessageSink = std::function<void(const QString& text, std::function<void(bool)> callback)>;

}  // namespace halvane
