#pragma once

#include "studios/studio_object.h"

namespace halvane {

// The manual brush engine: paints colour back in or greys it out.
// For now it opens and closes; its work on the photo comes with its mode.
class StudioManual : public StudioObject {
  Q_OBJECT
 public:
  static inline StudioManual* instance = nullptr;

  explicit StudioManual(QObject* parent = nullptr) : StudioObject(parent) { instance = this; }
  ~StudioManual() override {
    if (instance == this) instance = nullptr;
  }

  void StartPhoto() { SetActive(true); }
  void StartFromBack() { SetActive(true); }
  void End() { SetActive(false); }
};

}  // namespace halvane
