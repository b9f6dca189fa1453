#pragma once

#include "studios/studio_object.h"

namespace halvane {

// The publish engine: the finished picture, with or without the logo.
// For now it opens and closes; its work on the photo comes with its mode.
class StudioPublish : public StudioObject {
  Q_OBJECT
 public:
  static inline StudioPublish* instance = nullptr;

  explicit StudioPublish(QObject* parent = nullptr) : StudioObject(parent) { instance = this; }
  ~StudioPublish() override {
    if (instance == this) instance = nullptr;
  }

  void StartPhoto() { SetActive(true); }
  void StartFromBack() { SetActive(true); }
  void End() { SetActive(false); }
};

}  // namespace halvane
