/*
 * Pairs an image with a button so that the image's colour is the swatch's only state: a search
 * paints it, and a press reads it back and passes it to the parent as a new filter's colour.
 * Presses do nothing until Init has connected the button.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "ui/edit/i_studio_parent.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image_view.h"

namespace halvane {

// One suggestion swatch: a colour found around the touch; pressing it adds that colour as a filter.
class UIStudioPreselectColor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(halvane::ImageView* colorImage MEMBER colorImage CONSTANT)
  Q_PROPERTY(halvane::Button* actionButton MEMBER actionButton CONSTANT)
 public:
  explicit UIStudioPreselectColor(QObject* parent = nullptr)
      : QObject(parent), colorImage(new ImageView(this)), actionButton(new Button(this)) {}

  void Init(IStudioParent* _parent) {
    parent_ = _parent;
    // Lets Init run again: otherwise one press would call the parent twice.
    actionButton->onClick().RemoveAll();
    actionButton->onClick().Add([this] { OnApplyColor(); });
  }
  void SetColor(const Color& c) { colorImage->SetColor(c); }
  void OnApplyColor() {
    if (parent_) parent_->AddNewColorBox(colorImage->GetColor());
  }

  ImageView* const colorImage;
  Button* const actionButton;

 private:
  IStudioParent* parent_ = nullptr;
};

}  // namespace halvane
