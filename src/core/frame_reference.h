#pragma once

#include <span>
#include <string_view>

#include "core/color.h"
#include "core/image.h"
#include "core/vec2.h"

namespace halvane {

// The frame material: its property names, shared with the shader (frame.frag).
namespace frame {
inline constexpr std::string_view kFrameTex = "_FrameTex";              // texture, with offset and scale
inline constexpr std::string_view kSwapColorAreas = "_SwapColorAreas";  // int, 1 or 0
}  // namespace frame

// How far a user may take a frame: its scale factor x within these, and its offset within
// kFrameMaxOffset * x either way on each axis.
inline constexpr float kFrameMinScale = 0.45f;
inline constexpr float kFrameMaxScale = 2.f;
inline constexpr float kFrameMaxOffset = 0.5f;

// The frame picture's texture scale for scale factor x on a photo `widthOverHeight` wide for its
// height: x across and x / widthOverHeight up, so one unit of the picture stays square.
constexpr Vec2 FrameTextureScale(float x, float widthOverHeight) { return {x, x / widthOverHeight}; }

struct FrameInputs {
  const Image* picture = nullptr;  // the frame picture (see frame_pictures.h); none: all colour
  Vec2 offset{0.f, 0.f};
  Vec2 scale{1.f, 1.f};
  bool swap = false;    // exchange the colour and grey areas
  bool repeat = false;  // outside 0..1 the picture repeats; else its edge texels continue
};

// The frame picture at (s, t) as the GPU samples it: bilinear between the four nearest texel
// centres, wrapping by `repeat` or clamping to the edge.
Color SampleFramePicture(const Image& picture, float s, float t, bool repeat);

// One fragment of the frame shader: the photo's texel in colour or as its grey (Rec. 601 luma)
// by the picture's colour area (swapped on request), then the picture's line laid over in white.
Color FrameTexel(const Color& photo, const Color& pictureSample, bool swap);

// What the frame studio renders: each photo pixel (x, y) at texture coordinate
// (u, v) = ((x + 0.5) / W, (y + 0.5) / H) meets the picture at (u, v) * scale + offset.
Image FrameReference(const Image& photo, const FrameInputs& in);

// FrameReference's pixels of a width x height photo `src` into `dst`, which may be `src` itself,
// rows split across cores: each picture row and column's texels and weights found once.
void FramePixels(std::span<const Color32> src, std::span<Color32> dst, int width, int height, const FrameInputs& in);

}  // namespace halvane
