#pragma once

#include "core/image.h"
#include "studios/studio_object.h"

namespace halvane {

// The swap mode's engine: picked colours shown replaced by destination colours.
// For now it opens and closes; its work on the photo comes with its mode.
class StudioSwap : public StudioObject {
  Q_OBJECT
 public:
  static inline StudioSwap* instance = nullptr;

  explicit StudioSwap(QObject* parent = nullptr) : StudioObject(parent) { instance = this; }
  ~StudioSwap() override {
    if (instance == this) instance = nullptr;
  }

  void StartPhoto() { SetActive(true); }
  void StartFromBack() { SetActive(true); }
  void End() { SetActive(false); }
  // The finished picture; none until the mode's work on the photo exists.
  ImagePtr GetFinalTexture() { return nullptr; }
  QString GetOriginalPhotoName() const { return QStringLiteral("Halvane"); }
  void ApplyColorsOnTexture() {}
};

}  // namespace halvane
