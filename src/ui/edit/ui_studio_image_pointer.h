#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "platform/pointer_area.h"
#include "ui/edit/i_studio_parent.h"

namespace halvane {

// Lies over an editing screen's shown image and hands its pointer events to the screen unchanged.
// QML: `PointerArea { handler: screen.imagePointer }` over the image.
class UIStudioImagePointer : public QObject, public IPointerHandler {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
 public:
  using QObject::QObject;
  void Init(IStudioParent* _parent) { parent_ = _parent; }
  void OnPointerDown(const PointerEvent& e) override {
    if (parent_) parent_->OnStudioPointerDown(e);
  }
  void OnDrag(const PointerEvent& e) override {
    if (parent_) parent_->OnStudioDrag(e);
  }
  void OnPointerUp(const PointerEvent& e) override {
    if (parent_) parent_->OnStudioPointerUp(e);
  }
  void OnPinch(const PinchEvent& e) override {
    if (parent_) parent_->OnStudioPinch(e);
  }
  void OnPinchEnd() override {
    if (parent_) parent_->OnStudioPinchEnd();
  }
  void OnDoubleClick(const PointerEvent& e) override {
    if (parent_) parent_->OnStudioDoubleTap(e);
  }
  void OnWheel(const WheelEvent& e) override {
    if (parent_) parent_->OnStudioWheel(e);
  }

 private:
  IStudioParent* parent_ = nullptr;
};

}  // namespace halvane
