/*
 * Runs the colour swap screen: it adds a grey or colour switch and a picker of new colours to the
 * rows and tools of UIFilterScreen. ChangeDestinyColor_Request remembers the row that asked and
 * opens the picker; ChangeDestinyColor_Apply writes the choice into that row's pack and has the
 * picture processed again. Which cell is marked is not stored as an index but worked out from the
 * pending row's destination. Init connects the signals, then Show or ShowFromRecipe runs for each
 * photo.
 */
#include "ui/swap/ui_studio_swap.h"

#include "core/swap_palette.h"
#include "studios/studio_swap.h"

namespace halvane {

UIStudioSwap::UIStudioSwap(const ScreenLinks& links, QObject* parent)
    : UIFilterScreen(links, parent, tr("Swap Color"),
                     tr("Touch the photo: the colors under your finger and around it appear below "
                        "it. Press one to change it into another color.<br><br>"
                        "Each color gets a row: the swatch on the right is its new color; press it "
                        "to choose another. The slider widens or narrows the shades that change, and "
                        "the cross removes the row.<br><br>"
                        "The half circle shows the rest of the photo gray or in its own colors; the "
                        "eye shows the original photo to compare.<br><br>"
                        "The split button shows the photo before and after side by side: drag its line. "
                        "Hold the dotted square, or tap it, to see what changes, tinted. <b>Gray</b> sets "
                        "how gray the rest goes while it is gray.")),
      swapBlackAndWhiteMode(new Button(this)),
      panelColorPicker(new Panel(this, false)),
      colorPickerGridContainer(new ObjectListModel(this)),
      colorPickerNeutrals(new ObjectListModel(this)),
      panelColorCloseButton(new Button(this)) {}

// Written so that a repeated call leaves one connection of each kind. Qt::UniqueConnection does
// that for the member function pointers, but it cannot compare lambdas, so the slider's connection
// is kept in greyFollowsMode_ and cut before it is made again.
void UIStudioSwap::Init() {
  InitScreen([this] { swapBlackAndWhiteMode->onClick().Add([this] { OnSwapBlackAndWhiteMode(); }); });
  if (Links().swap)
    connect(Links().swap, &StudioSwap::blackAndWhiteModeChanged, this, &UIStudioSwap::blackAndWhiteChanged,
            Qt::UniqueConnection);
  // In colour nothing goes grey: the grey slider has nothing to do.
  disconnect(greyFollowsMode_);
  greyFollowsMode_ = connect(this, &UIStudioSwap::blackAndWhiteChanged, this,
                             [this] { greySlider->SetInteractable(blackAndWhiteOn()); });
}

void UIStudioSwap::Show() {
  ShowScreen();
  InitColorPicker();
  SetActive(true);
  emit blackAndWhiteChanged();  // a new photo starts grey
}

// Same order as Show, with the rows and grey level restored before the screen becomes active. A
// recipe of another mode restores nothing, and the screen opens as for a new photo.
void UIStudioSwap::ShowFromRecipe(const Recipe& recipe) {
  ShowScreen();
  InitColorPicker();
  if (recipe.mode == RecipeMode::Swap) {
    RestoreRows(recipe.filters);
    greySlider->setValue(recipe.grey);
  }
  SetActive(true);
  emit blackAndWhiteChanged();
}

// No studio counts as colour mode, which also leaves the grey slider disabled.
bool UIStudioSwap::blackAndWhiteOn() const { return Links().swap && Links().swap->IsBlackAndWhiteMode(); }

void UIStudioSwap::OnSwapBlackAndWhiteMode() {
  if (Links().swap) Links().swap->SwapBlackAndWhiteMode();
}

PhotoStudio* UIStudioSwap::CurrentStudio() const { return Links().swap; }

void UIStudioSwap::InitColorPicker() {
  // Stands before the early return, so a picker left open from the last photo is closed every
  // time.
  CloseColorPicker();
  // The grid is built once a run; later photos reuse it.
  if (_colorPickerInitialized) return;
  for (const Color& c : SwapPaletteColors()) {
    auto* cell = new UIStudioSwapColor_ColorPickBox(this);
    cell->Init(this, c);
    colorPickerGridContainer->Append(cell);
  }
  for (const Color& c : SwapPaletteNeutrals()) {
    auto* cell = new UIStudioSwapColor_ColorPickBox(this);
    cell->Init(this, c);
    colorPickerNeutrals->Append(cell);
  }
  // Attached only on the first run; on each photo it would add one more handler.
  panelColorCloseButton->onClick().Add([this] { CloseColorPicker(); });
  _colorPickerInitialized = true;
}

// The row is stored first because PickerChanged works out the marks from it. A null row gives the
// cells a null colour to preview on and leaves none marked.
void UIStudioSwap::ChangeDestinyColor_Request(UIStudioSwapColorBox* pendingBox) {
  pendingDestinyChange_ColorBox = pendingBox;
  // The cells preview each destination as it lands on this row's colour, as the picture shows it.
  const Color* filter = pendingBox ? &pendingBox->Pack()->color : nullptr;
  for (int i = 0; i < colorPickerGridContainer->rowCount(); ++i) PickBox(i)->PreviewOn(filter);
  for (int i = 0; i < colorPickerNeutrals->rowCount(); ++i) NeutralBox(i)->PreviewOn(filter);
  PickerChanged();
  OpenColorPicker();
}

void UIStudioSwap::PickerChanged() {
  // Either is -1 when its grid has no match, which equals no index, so the loops then clear every
  // mark.
  const int cell = chosenCell(), neutral = chosenNeutral();
  for (int i = 0; i < colorPickerGridContainer->rowCount(); ++i) PickBox(i)->SetChosen(i == cell);
  for (int i = 0; i < colorPickerNeutrals->rowCount(); ++i) NeutralBox(i)->SetChosen(i == neutral);
  emit pickerChanged();
}

// The pack must hold the new colour before the row is updated and the colors processed, as both
// come after that write. With no pending row the colour is still remembered as the last one used.
void UIStudioSwap::ChangeDestinyColor_Apply(const Color& newColor) {
  if (UIStudioSwapColorBox* box = pendingDestinyChange_ColorBox) {
    box->Pack()->destination = newColor;
    box->ApplyNewDestinyColor();
  }
  lastDestinyColor = newColor;
  ProcessColors();
  CloseColorPicker();
  // Comes after the destination is written, so the mark follows the new choice.
  PickerChanged();
}

namespace {
// The cell of `model` whose colour is `dest`, -1 when none is.
int CellOf(const ObjectListModel& model, const Color& dest) {
  // Compares the packed 32-bit forms, so colours that differ only by less than that form can hold
  // still match. The first match wins.
  for (int i = 0; i < model.rowCount(); ++i)
    if (static_cast<UIStudioSwapColor_ColorPickBox*>(model.At(i))->MyColor().To32() == dest.To32()) return i;
  return -1;
}
}  // namespace

// Also -1 when no row is pending. A destination found only among the neutrals gives -1 here and
// its index from chosenNeutral.
int UIStudioSwap::chosenCell() const {
  const UIStudioSwapColorBox* box = pendingDestinyChange_ColorBox;
  return box ? CellOf(*colorPickerGridContainer, box->Pack()->destination) : -1;
}

int UIStudioSwap::chosenNeutral() const {
  const UIStudioSwapColorBox* box = pendingDestinyChange_ColorBox;
  return box ? CellOf(*colorPickerNeutrals, box->Pack()->destination) : -1;
}

}  // namespace halvane
