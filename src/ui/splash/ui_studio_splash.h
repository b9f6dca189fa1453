#pragma once

#include <vector>

#include "ui/edit/ui_filter_screen.h"
#include "ui/splash/ui_studio_color_box.h"

namespace halvane {

// The "Color Splash" screen: the splash studio's picture, live. Touches fill the suggestion
// swatches; a swatch press adds a filter row; each row's slider sets its spread.
class UIStudioSplash : public halvane::UIFilterScreen {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  explicit UIStudioSplash(const ScreenLinks& links, QObject* parent = nullptr);

  void Init() { InitScreen(); }
  void Show();
  void ShowFromRecipe(const Recipe& recipe);
  // The filters are sent once more, so the bake that follows has them even after a return.
  void OnNext() override;

  // The rows in the order added.
  std::vector<UIStudioColorBox*> ColorBoxes() const { return RowsAs<UIStudioColorBox>(); }

 protected:
  PhotoStudio* CurrentStudio() const override;
  void GenerateNewColorBox(ColorPackPtr cp) override { GenerateRow<UIStudioColorBox>(this, std::move(cp)); }
};

}  // namespace halvane
