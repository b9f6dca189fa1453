/*
 * Runs the colour swap screen and its picker, a grid of palette colours. A row asks for a new
 * colour through ChangeDestinyColor_Request, which remembers the row and opens the picker;
 * ChangeDestinyColor_Apply then writes the chosen colour into that row's pack, processes the
 * colours and closes the picker. The remembered row also decides which cell chosenCell reports.
 */
#include "ui/ui_studio_swap.h"

#include "core/swap_palette.h"
#include "studios/studio_swap.h"

namespace halvane {

UIStudioSwap::UIStudioSwap(QObject* parent)
    : UIFilterScreen(parent, QStringLiteral("Swap Color"),
                     QStringLiteral("Touch the photo: the colors under your finger and around it appear below "
                                    "it. Press one to change it into another color.<br><br>"
                                    "Each color gets a row: the swatch on the right is its new color; press it "
                                    "to choose another. The slider widens or narrows the shades that change, and "
                                    "the cross removes the row.<br><br>"
                                    "The half circle shows the rest of the photo gray or in its own colors; the "
                                    "eye shows the original photo to compare.")),
      swapBlackAndWhiteMode(new Button(this)),
      panelColorPicker(new Panel(this, false)),
      colorPickerGridContainer(new ObjectListModel(this)),
      panelColorCloseButton(new Button(this)) {}

void UIStudioSwap::Init() {
  InitScreen([this] { swapBlackAndWhiteMode->onClick().Add([this] { OnSwapBlackAndWhiteMode(); }); });
}

void UIStudioSwap::Show() {
  ShowScreen();
  // Also closes a picker left open from an earlier showing, even when the grid is already built.
  InitColorPicker();
  SetActive(true);
}

void UIStudioSwap::OnSwapBlackAndWhiteMode() {
  if (StudioSwap::instance) StudioSwap::instance->SwapBlackAndWhiteMode();
}

PhotoStudio* UIStudioSwap::CurrentStudio() const { return StudioSwap::instance; }

void UIStudioSwap::InitColorPicker() {
  CloseColorPicker();
  // The grid is built once a run; later photos reuse it.
  if (_colorPickerInitialized) return;
  for (const Color& c : SwapPaletteColors()) {
    // The screen is the cell's QObject parent and so deletes it; the list model only points to it.
    auto* cell = new UIStudioSwapColor_ColorPickBox(this);
    cell->Init(this, c);
    colorPickerGridContainer->Append(cell);
  }
  panelColorCloseButton->onClick().Add([this] { CloseColorPicker(); });
  _colorPickerInitialized = true;
}

void UIStudioSwap::ChangeDestinyColor_Request(UIStudioSwapColorBox* pendingBox) {
  pendingDestinyChange_ColorBox = pendingBox;
  // Tells listeners before the picker opens, so the marked cell already belongs to the new row.
  emit pickerChanged();
  OpenColorPicker();
}

void UIStudioSwap::ChangeDestinyColor_Apply(const Color& newColor) {
  if (UIStudioSwapColorBox* box = pendingDestinyChange_ColorBox) {
    box->Pack()->dest = newColor;
    box->ApplyNewDestinyColor();
  }
  // Kept even when no row is waiting.
  lastDestinyColor = newColor;
  ProccessColors();
  CloseColorPicker();
  // The remembered row stays set, so chosenCell now finds the colour just applied.
  emit pickerChanged();
}

int UIStudioSwap::chosenCell() const {
  const UIStudioSwapColorBox* box = pendingDestinyChange_ColorBox;
  if (!box) return -1;
  // Compares in Color32 form, not as raw Color values. The first matching cell wins; a colour
  // outside the palette gives -1.
  const Color32 dest = box->Pack()->dest.To32();
  for (int i = 0; i < colorPickerGridContainer->rowCount(); ++i)
    if (PickBox(i)->MyColor().To32() == dest) return i;
  return -1;
}

}  // namespace halvane
