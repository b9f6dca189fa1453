#pragma once

#include "ui/edit/ui_filter_row.h"
#include "ui/widgets/image_view.h"

namespace halvane {

class UIStudioSwap;

// One filter row of the swap screen: the picked colour and its destination side by side, a spread
// slider and a remove button. The destination swatch opens the picker for this row.
class UIStudioSwapColorBox : public halvane::UIFilterRow {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(halvane::ImageView* colorImage1 MEMBER colorImage1 CONSTANT)
  Q_PROPERTY(halvane::ImageView* colorImage2 MEMBER colorImage2 CONSTANT)
  Q_PROPERTY(halvane::Button* colorButton2 MEMBER colorButton2 CONSTANT)
 public:
  explicit UIStudioSwapColorBox(QObject* parent = nullptr);

  void Init(UIStudioSwap* _parent, ColorPackPtr _colorPack);
  void OnColorButtonDest();
  // Shows the filter's current destination as the picture draws it where the colour was picked
  // (SwapLanding: a destination too light or dark to leave the shading room lands a little inside).
  void ApplyNewDestinyColor();

  ImageView* const colorImage1;
  ImageView* const colorImage2;
  Button* const colorButton2;

 private:
  UIStudioSwap* parent_ = nullptr;
};

// One cell of the destination picker: a colour to press.
class UIStudioSwapColor_ColorPickBox : public halvane::Panel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(halvane::Button* mybutton MEMBER mybutton CONSTANT)
  Q_PROPERTY(halvane::ImageView* myImage MEMBER myImage CONSTANT)
  // True when this is the destination of the row the picker is open for: the cell wears a ring.
  Q_PROPERTY(bool chosen READ chosen NOTIFY chosenChanged)
 public:
  explicit UIStudioSwapColor_ColorPickBox(QObject* parent = nullptr)
      : Panel(parent, false), mybutton(new Button(this)), myImage(new ImageView(this)) {}

  void Init(UIStudioSwap* _parent, const Color& _c);
  void OnClick();
  // Shows this destination as it would land on `filter`'s colour; null: the destination itself.
  void PreviewOn(const Color* filter);
  const Color& MyColor() const { return myColor; }
  bool chosen() const { return chosen_; }
  void SetChosen(bool on) {
    if (chosen_ == on) return;
    chosen_ = on;
    emit chosenChanged();
  }

  Button* const mybutton;
  ImageView* const myImage;

 signals:
  void chosenChanged();

 private:
  UIStudioSwap* parent_ = nullptr;
  Color myColor;
  bool chosen_ = false;
};

}  // namespace halvane
