#pragma once

#include <QPointer>

#include "ui/overlays/ui_overlay.h"

namespace halvane {

// The loading overlay: up while the flow changes steps. It catches taps, so nothing under it can be
// pressed during a transition.
class UILoading : public halvane::UIOverlay {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  using UIOverlay::UIOverlay;

  // Keeps the overlay up while it lives, for a routine to hold as a local: the overlay comes down
  // when the last cover ends, however its routine ends (finished, or stopped half way).
  class Cover {
   public:
    explicit Cover(UILoading& loading) : loading_(&loading) {
      ++loading.covers_;
      loading.Show();
    }
    ~Cover() {
      if (loading_ && --loading_->covers_ == 0) loading_->Hide();
    }
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

   private:
    QPointer<UILoading> loading_;
  };

 private:
  int covers_ = 0;
};

}  // namespace halvane
