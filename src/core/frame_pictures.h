#pragma once

#include <span>
#include <string_view>

#include "core/image.h"

namespace halvane {

// A frame picture holds, per texel:
//   R  the colour area: 255 where the photo shows in colour, 0 where it shows grey (soft between);
//   G  a thin decorative line over the border between the two areas, drawn white;
//   B  0, and A 255.
// One picture covers a unit square of frame space; the shapes here are drawn in it with their
// edges anti-aliased over one texel.
inline constexpr int kFramePictureSize = 1024;
inline constexpr int kFrameIconSize = 144;

// The ids of the frame pictures the project draws, in no particular order.
std::span<const std::string_view> FramePictureIds();

// The frame picture `id` at size x size texels; an empty image for an unknown id.
Image DrawFramePicture(std::string_view id, int size = kFramePictureSize);

// The frame's button icon: the colour area in warm colours, the grey area grey, the line white.
Image DrawFrameIcon(std::string_view id, int size = kFrameIconSize);

}  // namespace halvane
