/*
 * Connects a swap row and the picker's cells to their screen: a destination press hands over the
 * row, a cell press its colour.
 */
#include "ui/swap/ui_studio_swap_color_box.h"

#include "core/oklab.h"
#include "ui/swap/ui_studio_swap.h"

namespace halvane {

UIStudioSwapColorBox::UIStudioSwapColorBox(QObject* parent)
    : UIFilterRow(parent),
      colorImage1(new ImageView(this)),
      colorImage2(new ImageView(this)),
      colorButton2(new Button(this)) {}

void UIStudioSwapColorBox::Init(UIStudioSwap* _parent, ColorPackPtr _colorPack) {
  parent_ = _parent;
  // Reads the colour while the pack is still here; the next line moves it away.
  colorImage1->SetColor(_colorPack->color);
  InitRow(_parent, std::move(_colorPack));
  ApplyNewDestinyColor();
  colorButton2->onClick().Add([this] { OnColorButtonDest(); });
  SetActive(true);
}

void UIStudioSwapColorBox::ApplyNewDestinyColor() {
  colorImage2->SetColor(SwapLanding(colorPack->color, colorPack->destination));
}

void UIStudioSwapColorBox::OnColorButtonDest() {
  if (parent_) parent_->ChangeDestinyColor_Request(this);
}

void UIStudioSwapColor_ColorPickBox::Init(UIStudioSwap* _parent, const Color& _c) {
  parent_ = _parent;
  myColor = _c;
  // A second Init would otherwise leave two handlers, so one press would apply the colour twice.
  mybutton->onClick().RemoveAll();
  mybutton->onClick().Add([this] { OnClick(); });
  myImage->SetColor(_c);
  SetActive(true);
}

// Only the image changes: a press still applies myColor, not the previewed landing.
void UIStudioSwapColor_ColorPickBox::PreviewOn(const Color* filter) {
  myImage->SetColor(filter ? SwapLanding(*filter, myColor) : myColor);
}

void UIStudioSwapColor_ColorPickBox::OnClick() {
  if (parent_) parent_->ChangeDestinyColor_Apply(myColor);
}

}  // namespace halvane
