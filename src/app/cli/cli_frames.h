#pragma once

#include <QString>
#include <vector>

#include "studios/frame_definition.h"

namespace halvane {

// The app's frames, as its frame screen offers them.
std::vector<FrameDefinitionPtr> AppFrames();

// "Circle, Heart, Window (rounded), ...": the names, and the picture id where it is not the name.
QString FrameNames(const std::vector<FrameDefinitionPtr>& frames);

// A name or picture id, in any case; names first, so an id cannot hide another frame's name.
FrameDefinitionPtr FindFrame(const std::vector<FrameDefinitionPtr>& frames, const QString& name);

}  // namespace halvane
