/*
 * Undo and redo only move the count applied_; strokes themselves change in Add and ExtendLast.
 */
#include "core/manual_edit.h"

namespace halvane {

void ManualEdit::Add(BrushStroke stroke) {
  strokes_.resize(applied_);
  strokes_.push_back(std::move(stroke));
  applied_ = strokes_.size();
}

void ManualEdit::ExtendLast(PointI p) {
  // Undone strokes may still follow this one, so back() could be the wrong stroke.
  if (applied_ > 0) strokes_[applied_ - 1].points.push_back(p);
}

bool ManualEdit::Undo() {
  if (!CanUndo()) return false;
  --applied_;
  return true;
}

bool ManualEdit::Redo() {
  if (!CanRedo()) return false;
  ++applied_;
  return true;
}

}  // namespace halvane
