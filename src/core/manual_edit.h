#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/brush_stroke.h"

namespace halvane {

// A manual edit as data: the strokes in the order drawn on a photo of Width() x Height() pixels.
// The first AppliedCount() are in effect; the rest were undone and can be redone until a new stroke
// drops them. The mask is the photo's bake with Applied() replayed over it (ReplayStrokes).
class ManualEdit {
 public:
  ManualEdit() = default;
  ManualEdit(int width, int height) : width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<BrushStroke>& Strokes() const { return strokes_; }
  std::size_t AppliedCount() const { return applied_; }
  std::span<const BrushStroke> Applied() const { return {strokes_.data(), applied_}; }
  bool IsEmpty() const { return strokes_.empty(); }

  bool CanUndo() const { return applied_ > 0; }
  bool CanRedo() const { return applied_ < strokes_.size(); }
  // A new stroke: it drops the strokes that were undone, then takes effect.
  void Add(BrushStroke stroke);
  // One more point on the last stroke in effect (none in effect: nothing).
  void ExtendLast(PointI p);
  // The last stroke in effect leaves it (kept for Redo); false when none is in effect.
  bool Undo();
  // The first undone stroke takes effect again; false when none was undone.
  bool Redo();

  friend bool operator==(const ManualEdit&, const ManualEdit&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<BrushStroke> strokes_;
  std::size_t applied_ = 0;
};

// The edit's strokes in effect, replayed onto a mask of any size (see ReplayStrokes).
inline void ReplayEdit(const ManualEdit& edit, std::span<Color32> pixels, int width, int height,
                       int threads = 0) {
  ReplayStrokes(edit.Applied(), edit.Width(), edit.Height(), pixels, width, height, threads);
}
// The same with the filters the smart brush takes its spread from.
inline void ReplayEdit(const ManualEdit& edit, std::span<Color32> pixels, int width, int height,
                       std::span<const Filter> filters, int threads = 0) {
  ReplayStrokes(edit.Applied(), edit.Width(), edit.Height(), pixels, width, height, filters, threads);
}

}  // namespace halvane
