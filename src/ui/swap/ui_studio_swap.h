#pragma once

#include <QPointer>
#include <vector>

#include "ui/edit/ui_filter_screen.h"
#include "ui/swap/ui_studio_swap_color_box.h"

namespace halvane {

// The "Swap Color" screen: the swap studio's picture, live. Touches fill the suggestion swatches; a
// swatch press adds a filter whose colour turns into a destination chosen from a picker of 384
// colours and 16 neutrals. A button switches the rest of the photo between grey and its own colours
// and shows which it is.
class UIStudioSwap : public halvane::UIFilterScreen {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Button* swapBlackAndWhiteMode MEMBER swapBlackAndWhiteMode CONSTANT)
  Q_PROPERTY(halvane::Panel* panelColorPicker MEMBER panelColorPicker CONSTANT)
  // The picker's cells, hue-major: 24 hues of 16 shades, dark to bright.
  Q_PROPERTY(halvane::ObjectListModel* colorPickerGridContainer MEMBER colorPickerGridContainer CONSTANT)
  // The picker's neutrals, black to white, offered beside the grid.
  Q_PROPERTY(halvane::ObjectListModel* colorPickerNeutrals MEMBER colorPickerNeutrals CONSTANT)
  Q_PROPERTY(halvane::Button* panelColorCloseButton MEMBER panelColorCloseButton CONSTANT)
  // The row whose destination the open picker changes; null before the first destination press.
  Q_PROPERTY(halvane::UIStudioSwapColorBox* pendingRow READ pendingRow NOTIFY pickerChanged)
  // The cell of the pending row's destination; -1 when it is none of them.
  Q_PROPERTY(int chosenCell READ chosenCell NOTIFY pickerChanged)
  // The neutral of the pending row's destination; -1 when it is none of them.
  Q_PROPERTY(int chosenNeutral READ chosenNeutral NOTIFY pickerChanged)
  // True while the parts no filter matches show grey; what the black-and-white button shows.
  Q_PROPERTY(bool blackAndWhiteOn READ blackAndWhiteOn NOTIFY blackAndWhiteChanged)
 public:
  // The destination of the first filter of a run.
  static constexpr Color kFirstDestiny{0.f, 0.f, 1.f, 1.f};

  explicit UIStudioSwap(const ScreenLinks& links, QObject* parent = nullptr);

  void Init();
  void Show();
  void ShowFromRecipe(const Recipe& recipe);
  void OnSwapBlackAndWhiteMode();

  void InitColorPicker();
  void OpenColorPicker() { panelColorPicker->SetActive(true); }
  void CloseColorPicker() { panelColorPicker->SetActive(false); }
  void ChangeDestinyColor_Request(UIStudioSwapColorBox* pendingBox);
  void ChangeDestinyColor_Apply(const Color& newColor);

  UIStudioSwapColorBox* pendingRow() const { return pendingDestinyChange_ColorBox; }
  int chosenCell() const;
  int chosenNeutral() const;
  bool blackAndWhiteOn() const;
  // The rows in the order added.
  std::vector<UIStudioSwapColorBox*> ColorBoxes() const { return RowsAs<UIStudioSwapColorBox>(); }
  UIStudioSwapColor_ColorPickBox* PickBox(int i) const {
    return static_cast<UIStudioSwapColor_ColorPickBox*>(colorPickerGridContainer->At(i));
  }
  UIStudioSwapColor_ColorPickBox* NeutralBox(int i) const {
    return static_cast<UIStudioSwapColor_ColorPickBox*>(colorPickerNeutrals->At(i));
  }

  Button* const swapBlackAndWhiteMode;
  Panel* const panelColorPicker;
  ObjectListModel* const colorPickerGridContainer;
  ObjectListModel* const colorPickerNeutrals;
  Button* const panelColorCloseButton;

 signals:
  void pickerChanged();
  void blackAndWhiteChanged();

 protected:
  PhotoStudio* CurrentStudio() const override;
  ColorPackPtr NewPack(const Color& c) const override {
    return std::make_shared<ColorPack>(c, InitialSpread, lastDestinyColor);
  }
  void GenerateNewColorBox(ColorPackPtr cp) override { GenerateRow<UIStudioSwapColorBox>(this, std::move(cp)); }

 private:
  // The chosen cell may have changed: rings and pickerChanged follow.
  void PickerChanged();

  // Lasts for the whole run, across photos.
  Color lastDestinyColor = kFirstDestiny;
  QPointer<UIStudioSwapColorBox> pendingDestinyChange_ColorBox;
  bool _colorPickerInitialized = false;
  QMetaObject::Connection greyFollowsMode_;
};

}  // namespace halvane
