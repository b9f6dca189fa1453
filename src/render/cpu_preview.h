#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/image.h"
#include "render/material.h"
#include "render/studio_canvas.h"

namespace halvane {

// The CPU twins of the studio shaders, for GPUs without high-precision fragment floats (and for
// tests, RenderContext::ForceCpuPreview): the picture a layer's shader would draw over its main
// texture, texel for texel, from the same CPU references the saves use, on worker threads. The
// GPU then only shows it, so the preview equals what is saved.
// Null when the shader has no twin (it needs none: the pass-through) or a picture it reads has no
// CPU pixels.
ImagePtr CpuLayerPicture(const Material& material, const Image& mainTexture);

// What a camera draws in place of each layer when previews are made on the CPU: the twin's picture
// through a pass-through material of the layer's blend, made again only when the layer's material
// or picture changed.
class CpuPreviewLayers {
 public:
  struct Draw {
    ImagePtr image;
    Material* material = nullptr;
  };
  // The layer as drawn: its own picture and material when it has no twin.
  Draw For(int index, const StudioLayer& layer);

 private:
  struct Cached {
    const Material* material = nullptr;
    std::uint64_t materialVersion = 0;
    const Image* image = nullptr;
    std::uint64_t imageVersion = 0;
    ImagePtr picture;
  };
  std::vector<Cached> cached_;
  std::shared_ptr<Material> opaque_, alpha_;
};

}  // namespace halvane
