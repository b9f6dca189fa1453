#pragma once

#include <cstdint>
#include <vector>

#include "core/image.h"
#include "render/material.h"

namespace halvane {

// A rectangle in canvas units, (x, y) its bottom-left corner, y up.
struct RectF {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;
  friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

// One layer of a studio: a picture drawn over a rectangle through a material.
struct StudioLayer {
  RectF rect;
  ImagePtr image;        // the layer's picture, the material's _MainTex
  MaterialPtr material;  // null: nothing is drawn
  bool active = true;
  // The share of the rect's width, from its left, where the layer is not drawn (0..1; what lies
  // below shows there): the before/after split.
  float clipLeft = 0.f;
};

// A studio's scene: an ordered list of layers (the first is drawn first) on a canvas of a size in
// canvas units. Every change bumps Version(), so the camera renders only when something changed.
class StudioCanvas {
 public:
  StudioCanvas() = default;
  StudioCanvas(float width, float height) : width_(width), height_(height) {}

  float Width() const { return width_; }
  float Height() const { return height_; }
  void SetSize(float width, float height);
  // The whole canvas, for layers that fill it.
  RectF Bounds() const { return {0.f, 0.f, width_, height_}; }

  int AddLayer(StudioLayer layer);
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  const StudioLayer& Layer(int index) const { return layers_.at(static_cast<std::size_t>(index)); }
  void SetRect(int index, const RectF& rect);
  void SetImage(int index, ImagePtr image);
  void SetActive(int index, bool active);
  // The layer's clipLeft, held to 0..1 (NaN: 0).
  void SetClipLeft(int index, float share);
  void Clear();

  // Changes with the canvas, its layers, and their materials and pictures.
  std::uint64_t Version() const;

 private:
  StudioLayer& At(int index) { return layers_.at(static_cast<std::size_t>(index)); }

  float width_ = 0.f;
  float height_ = 0.f;
  std::vector<StudioLayer> layers_;
  std::uint64_t version_ = 1;
};

}  // namespace halvane
