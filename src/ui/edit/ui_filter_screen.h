#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "core/color_pack.h"
#include "core/recipe.h"
#include "core/vec2.h"
#include "render/raw_image_view.h"
#include "ui/edit/i_studio_parent.h"
#include "ui/edit/photo_viewport.h"
#include "ui/scene_object.h"
#include "ui/edit/ui_filter_row.h"
#include "ui/edit/ui_studio_image_pointer.h"
#include "ui/edit/ui_studio_preselect_color.h"
#include "ui/edit/split_compare.h"
#include "ui/widgets/button.h"
#include "ui/widgets/hold_toggle.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/split_divider.h"
#include "ui/widgets/label.h"
#include "ui/widgets/object_list_model.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/toggle.h"
#include "ui/screen_links.h"

namespace halvane {

class PhotoStudio;

// What the splash and swap screens share: their studio's picture, live, fitted into the room the
// scene leaves it; touches fill the suggestion swatches; a swatch press adds a filter row; the
// compare toggle and the help button. Two fingers zoom and pan the photo, one finger pans it while
// it is zoomed, a double tap fits it again: a gesture leaves the swatches as they were before it.
class UIFilterScreen : public halvane::SceneObject, public IStudioParent {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Toggle* showOriginalToggle MEMBER showOriginalToggle CONSTANT)
  // The before/after split: on, the divider shows over the photo; a finger on its line drags it.
  Q_PROPERTY(halvane::Toggle* splitToggle MEMBER splitToggle CONSTANT)
  Q_PROPERTY(halvane::SplitDivider* splitDivider MEMBER splitDivider CONSTANT)
  // The selection view: what the filters keep, tinted over the grey photo, while held or tapped on.
  Q_PROPERTY(halvane::HoldToggle* selectionToggle MEMBER selectionToggle CONSTANT)
  // How grey the rest goes, 0 to 1 (1, all grey, for a new photo); not interactable where nothing
  // goes grey (swap in colour).
  Q_PROPERTY(halvane::Slider* greySlider MEMBER greySlider CONSTANT)
  Q_PROPERTY(halvane::Panel* addColorHintBox MEMBER addColorHintBox CONSTANT)
  Q_PROPERTY(halvane::Label* infoText MEMBER infoText CONSTANT)
  Q_PROPERTY(halvane::Button* infoButton MEMBER infoButton CONSTANT)
  Q_PROPERTY(halvane::UIStudioImagePointer* imagePointer MEMBER imagePointer CONSTANT)
  // The filter rows, newest first, as the list shows them.
  Q_PROPERTY(halvane::ObjectListModel* colorBoxesModel MEMBER colorBoxesModel CONSTANT)
  // The suggestion swatches, in order; the first holds the colour under the finger.
  Q_PROPERTY(halvane::ObjectListModel* preselectModel MEMBER preselectModel CONSTANT)
  // The shown image's size at zoom 1, in the units of the area it is fitted into.
  Q_PROPERTY(QSizeF imageSize READ imageSize NOTIFY imageSizeChanged)
  // The photo's height over its width (0 while there is none), for the scene's layout.
  Q_PROPERTY(double photoAspect READ photoAspect NOTIFY photoAspectChanged)
  // 1 fitted, more while zoomed in.
  Q_PROPERTY(double zoom READ zoom NOTIFY zoomChanged)
  const ScreenLinks& links_;
 public:
  // The number of suggestion swatches.
  static constexpr int kPreselectCount = 5;

  // `title` heads the top bar; `help` is the text the help button shows.
  explicit UIFilterScreen(const ScreenLinks& links, QObject* parent = nullptr, const QString& title = {}, const QString& help = {});

  void ShowFromBack();
  void Hide() { SetActive(false); }
  void OnBack();
  // On to the next step; the studio already holds the filters of the last change.
  virtual void OnNext();
  void OnShowOriginalChange(bool newVal);
  void OnSplitChange(bool on);
  void OnSelectionChange(bool on);
  void OnGreyChange(float grey);
  void OnInfoButton();

  // A touch, and a drag on the fitted photo, search the colours under the finger.
  void OnStudioPointerDown(const PointerEvent& e) override;
  void OnStudioDrag(const PointerEvent& e) override;
  void OnStudioPointerUp(const PointerEvent& e) override;
  void OnStudioPinch(const PinchEvent& e) override;
  void OnStudioPinchEnd() override { pinching_ = false; }
  void OnStudioWheel(const WheelEvent& e) override;
  void OnStudioDoubleTap(const PointerEvent&) override;
  void ProcessColors() override;
  // The flow, the studios and the screens, for the rows too.
  const ScreenLinks& Links() const { return links_; }
  void AddNewColorBox(const Color& c) override { AddNewColorBoxAt(c, std::nullopt); }
  // A colour found at a touched point that a row of touched points matches adds the point to that
  // row (the same thing again elsewhere); else a new row, only here at that point. Without a point,
  // a row for everywhere.
  void AddNewColorBoxAt(const Color& c, std::optional<Vec2> touched) override;
  void RemoveColor(UIFilterRow* box);

  // The image view the scene gives for the studio's picture.
  void SetView(RawImageView* view);
  RawImageView* View() const { return imageRender; }

  QSizeF imageSize() const { return {viewport_->FittedSize().x, viewport_->FittedSize().y}; }
  double photoAspect() const { return imageWidth > 0 ? double(imageHeight) / imageWidth : 0.0; }
  double zoom() const { return viewport_->Zoom(); }
  PhotoViewport& Viewport() const { return *viewport_; }
  SplitCompare& Split() const { return *split_; }
  UIStudioPreselectColor* Preselect(int i) const { return preselectColorBoxes.at(static_cast<std::size_t>(i)); }

  Toggle* const showOriginalToggle;
  Toggle* const splitToggle;
  SplitDivider* const splitDivider;
  HoldToggle* const selectionToggle;
  Slider* const greySlider;
  Panel* const addColorHintBox;
  Label* const infoText;
  Button* const infoButton;
  UIStudioImagePointer* const imagePointer;
  ObjectListModel* const colorBoxesModel;
  ObjectListModel* const preselectModel;

 signals:
  void imageSizeChanged();
  void photoAspectChanged();
  void zoomChanged();

 protected:
  // Init's shared part: pointer, toggle, then `between` (a screen's own buttons), then help and
  // swatches; the screen is left hidden.
  void InitScreen(const std::function<void()>& between = {});
  // Show's shared part for a new photo, up to but not including the activation: top bar, image
  // size, white swatches, hint, no rows, the empty list sent.
  void ShowScreen();
  // A row for each of a reopened edit's filters, in their order, and the list sent to the studio.
  void RestoreRows(const FilterList& filters);
  // The studio this screen edits.
  virtual PhotoStudio* CurrentStudio() const { return nullptr; }
  // The filter a new row of colour c edits.
  virtual ColorPackPtr NewPack(const Color& c) const { return std::make_shared<ColorPack>(c, InitialSpread); }
  // Makes the row for `cp`, initialised, and hands it to AddRow.
  virtual void GenerateNewColorBox(ColorPackPtr cp) { (void)cp; }
  // Newest first: right after the list's first child, the hint.
  void AddRow(UIFilterRow* box);
  // A new row of the screen's own kind for `cp`, initialised and added.
  template <class Row, class Screen>
  void GenerateRow(Screen* screen, ColorPackPtr cp) {
    auto* box = new Row(this);
    box->Init(screen, std::move(cp));
    AddRow(box);
  }
  // The rows, in the order added, as the screen's own kind.
  template <class Row>
  std::vector<Row*> RowsAs() const {
    std::vector<Row*> rows;
    rows.reserve(colorBoxes.size());
    for (UIFilterRow* row : colorBoxes) rows.push_back(static_cast<Row*>(row));
    return rows;
  }

  std::vector<UIFilterRow*> colorBoxes;

 private:
  void ShowTopBar();
  void SearchColorsInPoint(Vec2 screenPoint);
  // A gesture began: the swatches go back to what they showed before its touch.
  void BeginGesture();
  Vec2 GetRealImagePoint(Vec2 screenPoint) const;  // integer pixel, as floats
  Color GetColorFromImagePoint(int x, int y) const;
  // Pixel (x, y), row 0 at the bottom, clamped to the photo, as a point relative to it from its
  // top-left (the pixel's centre), as filters keep their points.
  Vec2 RelativePoint(int x, int y) const;
  // The row of touched points whose filter matches c, the nearest for its spread; null if none.
  UIFilterRow* RowMatching(const Color& c) const;
  void ShowStudioPicture();
  // Rows leave the list at once but are freed one removal later: QML lets go of a removed row's
  // delegate only at its next layout.
  void Retire(const std::vector<UIFilterRow*>& boxes);

  QString title_;
  QPointer<RawImageView> imageRender;
  PhotoViewport* const viewport_;
  SplitCompare* const split_;
  // The current touch holds the split's divider.
  bool dividerTouch_ = false;
  QMetaObject::Connection rendered_;
  std::vector<QPointer<UIFilterRow>> retired_;
  int imageWidth = 0;
  int imageHeight = 0;
  // The current touch became a pan or a pinch; a pinch lasts.
  bool gesture_ = false;
  bool pinching_ = false;
  // The suggestions as they were before the current touch: its slots and what the swatches showed.
  std::vector<Color> slotsBefore_;
  std::vector<Color> shownBefore_;
  std::vector<std::optional<Vec2>> slotPointsBefore_;
  std::vector<std::optional<Vec2>> shownPointsBefore_;
  std::vector<UIStudioPreselectColor*> preselectColorBoxes;
  int preselectDistance = 20;
  std::vector<Color> preselectColors;
  // Where each slot's colour was found on the current photo; none for a slot kept from another.
  std::vector<std::optional<Vec2>> preselectPoints;
  int preselectColorsLength = 0;
};

}  // namespace halvane
