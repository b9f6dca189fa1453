#pragma once

#include <QPointer>
#include <vector>

#include "core/color_pack.h"
#include "core/vec2.h"
#include "render/raw_image_view.h"
#include "ui/i_studio_parent.h"
#include "ui/scene_object.h"
#include "ui/ui_studio_color_box.h"
#include "ui/ui_studio_image_pointer.h"
#include "ui/ui_studio_preselect_color.h"
#include "ui/widgets/button.h"
#include "ui/widgets/label.h"
#include "ui/widgets/object_list_model.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/toggle.h"

namespace halvane {

// The "Color Splash" screen: the splash studio's picture, live. Touches fill the suggestion
// swatches; a swatch press adds a filter row; each row's slider sets its spread.
class UIStudio : public halvane::SceneObject, public IStudioParent {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Toggle* showOriginalToggle MEMBER showOriginalToggle CONSTANT)
  Q_PROPERTY(halvane::Panel* addColorHintBox MEMBER addColorHintBox CONSTANT)
  Q_PROPERTY(halvane::Label* infoText MEMBER infoText CONSTANT)
  Q_PROPERTY(halvane::Button* infoButton MEMBER infoButton CONSTANT)
  Q_PROPERTY(halvane::UIStudioImagePointer* imagePointer MEMBER imagePointer CONSTANT)
  // The filter rows, newest first, as the list shows them.
  Q_PROPERTY(halvane::ObjectListModel* colorBoxesModel MEMBER colorBoxesModel CONSTANT)
  // The suggestion swatches, in order; the first holds the colour under the finger.
  Q_PROPERTY(halvane::ObjectListModel* preselectModel MEMBER preselectModel CONSTANT)
  // The shown image's size in canvas units, set by Show.
  Q_PROPERTY(QSizeF imageSize READ imageSize NOTIFY imageSizeChanged)
  // Height left for the filter list under the image.
  Q_PROPERTY(double scrollHeight READ scrollHeight NOTIFY imageSizeChanged)
 public:
  // The number of suggestion swatches.
  static constexpr int kPreselectCount = 5;
  // The largest height of the shown image, in canvas units.
  static constexpr float Max_Height = 650.f;
  // The screen's width and the filter list's height as the layout gives them, in canvas units.
  static constexpr float kScreenWidth = 1080.f;
  static constexpr float kInitialScrollSize = 1520.f;

  explicit UIStudio(QObject* parent = nullptr);

  void Init();
  void Show();
  void ShowFromBack();
  void Hide() { SetActive(false); }
  void OnBack();
  void OnNext();
  void OnShowOriginalChange(bool newVal);
  void OnInfoButton();

  void OnStudioPointerDown(const PointerEvent& e) override { SearchColorsInPoint(e.position); }
  void OnStudioDrag(const PointerEvent& e) override { SearchColorsInPoint(e.position); }
  void OnStudioPointerUp(const PointerEvent& e) override { SearchColorsInPoint(e.position); }
  void ProccessColors() override;
  void AddNewColorBox(const Color& c) override;
  void RemoveColor(UIStudioColorBox* box);

  // The image view the scene gives for the studio's picture.
  void SetView(RawImageView* view);
  RawImageView* View() const { return imageRender; }

  QSizeF imageSize() const { return imageSize_; }
  double scrollHeight() const { return initialScrollSize - imageSize_.height(); }
  const std::vector<UIStudioColorBox*>& ColorBoxes() const { return colorBoxes; }
  UIStudioPreselectColor* Preselect(int i) const { return preselectColorBoxes.at(static_cast<std::size_t>(i)); }

  Toggle* const showOriginalToggle;
  Panel* const addColorHintBox;
  Label* const infoText;
  Button* const infoButton;
  UIStudioImagePointer* const imagePointer;
  ObjectListModel* const colorBoxesModel;
  ObjectListModel* const preselectModel;

 signals:
  void imageSizeChanged();

 private:
  void SearchColorsInPoint(Vec2 screenPoint);
  Vec2 GetRealImagePoint(Vec2 screenPoint) const;  // integer pixel, as floats
  Color GetColorFromImagePoint(int x, int y) const;
  void GenerateNewColorBox(ColorPackPtr cp);
  void ShowStudioPicture();
  // Rows leave the list at once but are freed one removal later: QML lets go of a removed row's
  // delegate only at its next layout.
  void Retire(const std::vector<UIStudioColorBox*>& boxes);

  QPointer<RawImageView> imageRender;
  QMetaObject::Connection rendered_;
  std::vector<UIStudioColorBox*> colorBoxes;
  std::vector<QPointer<UIStudioColorBox>> retired_;
  float initialScrollSize = kInitialScrollSize;
  Vec2 initSize{kScreenWidth, Max_Height};
  int imageWidth = 0;
  int imageHeight = 0;
  QSizeF imageSize_;
  std::vector<UIStudioPreselectColor*> preselectColorBoxes;
  int preselectDistance = 20;
  std::vector<Color> preselectColors;
  int preselectColorsLength = 0;
};

}  // namespace halvane
