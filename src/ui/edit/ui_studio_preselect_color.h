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
    actionButton->onClick().RemoveAll();
    actionButton->onClick().Add([this] { OnApplyColor(); });
  }
  void SetColor(const Color& c) { SetColor(c, std::nullopt); }
  // The colour and where on the photo it was found (relative, from the top-left), when it was.
  void SetColor(const Color& c, std::optional<Vec2> touched) {
    colorImage->SetColor(c);
    touched_ = touched;
  }
  std::optional<Vec2> Touched() const { return touched_; }
  void OnApplyColor() {
    if (parent_) parent_->AddNewColorBoxAt(colorImage->GetColor(), touched_);
  }

  ImageView* const colorImage;
  Button* const actionButton;

 private:
  IStudioParent* parent_ = nullptr;
  std::optional<Vec2> touched_;
};

}  // namespace halvane
