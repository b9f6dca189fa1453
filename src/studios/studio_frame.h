#pragma once

#include "core/image.h"
#include "studios/studio_object.h"

namespace halvane {

// The frame mode's engine: a frame picture over the photo.
// For now it opens and closes; its work on the photo comes with its mode.
class StudioFrame : public StudioObject {
  Q_OBJECT
 public:
  static inline StudioFrame* instance = nullptr;

  explicit StudioFrame(QObject* parent = nullptr) : StudioObject(parent) { instance = this; }
  ~StudioFrame() override {
    if (instance == this) instance = nullptr;
  }

  void StartPhoto() { SetActive(true); }
  void StartFromBack() { SetActive(true); }
  void End() { SetActive(false); }
  // The finished picture; none until the mode's work on the photo exists.
  ImagePtr GetFinalTexture() { return nullptr; }
  QString GetOriginalPhotoName() const { return QStringLiteral("Halvane"); }
};

}  // namespace halvane
