/*
 * Turns touches on the photo into colour filters for the splash studio. A touch is mapped to an
 * image pixel, and the colours at and around it fill the suggestion swatches; AddNewColorBox makes
 * a row from a colour. Adding or removing a row ends in ProccessColors, which hands the studio the
 * filters of all current rows as one list. Init has to come first, since touches do nothing until
 * it has collected the swatches. Show starts with no rows, while ShowFromBack keeps them.
 */
#include "ui/ui_studio.h"

#include <cmath>

#include "studios/app_controller_interface.h"
#include "studios/studio.h"
#include "ui/ui_controller.h"

namespace halvane {

namespace {
// Colours count as equal when their squared RGBA difference is below 1e-10.
bool SameColor(const Color& a, const Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // One 8-bit step in a single channel is 1/255, about 1.5e-5 when squared, so colours one step
  // apart already count as different.
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
// Suggestions differ when their squared RGB distance is above 0.01.
bool Differ(const Color& a, const Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  // For a change in one channel the limit falls between 25 and 26 steps of 255: 25 gives about
  // 0.0096, 26 about 0.0104.
  return dr * dr + dg * dg + db * db > 0.01f;
}
}  // namespace

UIStudio::UIStudio(QObject* parent)
    : SceneObject(parent),
      showOriginalToggle(new Toggle(this)),
      addColorHintBox(new Panel(this)),
      infoText(new Label(this,
                         QStringLiteral("Touch the photo: the colours under your finger and around it appear below "
                                        "it. Press one to keep it in colour; the rest of the photo stays grey.<br><br>"
                                        "Each colour gets a row: its slider widens or narrows the shades it keeps, "
                                        "and the cross removes it. The eye shows the original photo to compare.<br><br>"
                                        "Press <b>Next</b> to paint by hand."))),
      infoButton(new Button(this)),
      imagePointer(new UIStudioImagePointer(this)),
      colorBoxesModel(new ObjectListModel(this)),
      preselectModel(new ObjectListModel(this)) {
  for (int i = 0; i < kPreselectCount; ++i) {
    auto* swatch = new UIStudioPreselectColor(this);
    preselectModel->Append(swatch);
  }
}

void UIStudio::Init() {
  colorBoxes.clear();
  imagePointer->Init(this);
  showOriginalToggle->onValueChanged().Add([this](bool on) { OnShowOriginalChange(on); });
  infoButton->onClick().Add([this] { OnInfoButton(); });
  initialScrollSize = kInitialScrollSize;
  initSize = {kScreenWidth, Max_Height};
  preselectColorBoxes.clear();
  for (int i = 0; i < preselectModel->rowCount(); ++i) {
    auto* swatch = static_cast<UIStudioPreselectColor*>(preselectModel->At(i));
    swatch->Init(this);
    preselectColorBoxes.push_back(swatch);
  }
  preselectColorsLength = static_cast<int>(preselectColorBoxes.size());
  // Kept as long as the swatch list, because the search uses one index for both.
  preselectColors.assign(static_cast<std::size_t>(preselectColorsLength), Color{});
  Hide();
}

void UIStudio::Show() {
  UIController::instance->uiTopBar->ShowTitle(false, QStringLiteral("Color Splash"), QStringLiteral("Next"),
                                              [this] { OnBack(); }, [this] { OnNext(); });
  const RenderTargetPtr target = Studio::instance ? Studio::instance->GetRenderTexture() : nullptr;
  imageWidth = target ? target->Width() : 0;
  imageHeight = target ? target->Height() : 0;

  // Full width, unless that makes the image Max_Height or taller: then Max_Height high.
  float w = initSize.x, h = 0.f;
  if (imageWidth > 0 && imageHeight > 0) {
    const float r = float(imageWidth) / initSize.x;
    h = float(imageHeight) / r;
    // A 2000 by 1500 image would be 810 high at full width, so it becomes 650 high and about 867
    // wide. A 2160 by 1080 image stays 1080 wide and 540 high.
    if (h >= Max_Height) {
      h = Max_Height;
      w = float(imageWidth) / (float(imageHeight) / Max_Height);
    }
  }
  imageSize_ = QSizeF(w, h);
  emit imageSizeChanged();
  ShowStudioPicture();

  for (UIStudioPreselectColor* swatch : preselectColorBoxes) swatch->SetColor({1.f, 1.f, 1.f, 1.f});
  addColorHintBox->SetActive(true);
  colorBoxesModel->Clear();
  // Retire reads this same vector, so it must run before the clear below.
  Retire(colorBoxes);
  colorBoxes.clear();
  ProccessColors();
  SetActive(true);
}

void UIStudio::ShowFromBack() {
  UIController::instance->uiTopBar->ShowTitle(false, QStringLiteral("Color Splash"), QStringLiteral("Next"),
                                              [this] { OnBack(); }, [this] { OnNext(); });
  SetActive(true);
}

void UIStudio::OnBack() {
  if (IAppController::instance) IAppController::instance->Back();
}

void UIStudio::OnNext() {
  // Sends the filters again and turns the original view off before the flow moves on.
  ProccessColors();
  if (IAppController::instance) IAppController::instance->Next();
}

void UIStudio::OnShowOriginalChange(bool newVal) {
  if (Studio::instance) Studio::instance->ShowOriginal(newVal);
}

void UIStudio::OnInfoButton() { UIController::instance->uiInfo->Show(infoText->text()); }

void UIStudio::SetView(RawImageView* view) {
  imageRender = view;
  if (imageRender) imageRender->setPivot({0.5, 1.0});  // local origin at the middle of the top edge
  ShowStudioPicture();
}

// Both Show and SetView call this, so the picture is connected whichever of the view and the
// studio arrives last.
void UIStudio::ShowStudioPicture() {
  Studio* studio = Studio::instance;
  if (!imageRender || !studio) return;
  imageRender->SetSize({float(imageSize_.width()), float(imageSize_.height())});
  imageRender->SetTarget(studio->GetRenderTexture());
  // Without this, each further Show would add another Refresh per rendered picture.
  disconnect(rendered_);
  rendered_ = connect(studio, &StudioObject::rendered, imageRender, &RawImageView::Refresh);
}

Vec2 UIStudio::GetRealImagePoint(Vec2 screenPoint) const {
  Vec2 local{0.f, 0.f};
  // With no view or a failed conversion, the local origin stands in for the point.
  if (!imageRender || !imageRender->ScreenPointToLocal(screenPoint, &local)) local = {0.f, 0.f};
  const int lx = static_cast<int>(local.x), ly = static_cast<int>(local.y);
  const float W = float(imageRender ? imageRender->width() : 0.0);
  const float H = float(imageRender ? imageRender->height() : 0.0);
  if (W <= 0.f) return {0.f, 0.f};
  const float k = float(imageWidth) / W;
  // In a 1080 by 540 view of a 2160 pixel wide image, k is 2 and local (100, -140) becomes pixel
  // (1280, 800), with y counted up from the bottom edge.
  const int x = static_cast<int>(k * float(lx + static_cast<int>(W) / 2));
  const int y = static_cast<int>(k * float(ly + static_cast<int>(H)));
  return {float(x), float(y)};
}

Color UIStudio::GetColorFromImagePoint(int x, int y) const {
  return Studio::instance ? Studio::instance->GetColorAtPosition(x, y) : Color{};
}

void UIStudio::SearchColorsInPoint(Vec2 screenPoint) {
  // With the rows full, the swatches stay as they are, since no further colour could be added.
  if (static_cast<int>(colorBoxes.size()) >= MAX_COLORS || preselectColorsLength == 0) return;
  const Vec2 p = GetRealImagePoint(screenPoint);
  const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
  preselectColors[0] = GetColorFromImagePoint(px, py);
  preselectColorBoxes[0]->SetColor(preselectColors[0]);
  const int n = preselectColorsLength;
  // The other swatches each search along their own ray, spaced evenly around the touch: 72 degrees
  // apart for five swatches.
  for (int i = 1; i < n; ++i) {
    const float theta = 6.2831855f * float(i) / float(n);
    const float dx = std::cos(theta), dy = std::sin(theta);
    const float step = float(preselectDistance);
    for (int k = 1;; ++k) {
      // From (100, 100) with a step of 20, the first ray of five tries (106, 119), then (112,
      // 138).
      const int x = static_cast<int>(float(px) + (dx * step) * float(k));
      const int y = static_cast<int>(float(py) + (dy * step) * float(k));
      // Leaving the image ends the ray. The swatch then keeps the last colour sampled, even if it
      // resembles another, or its earlier colour when the very first step is outside.
      if (x < 1 || y < 1 || x > imageWidth || y > imageHeight) break;
      preselectColors[i] = GetColorFromImagePoint(x, y);
      bool distinct = true;
      // Only lower indexes are compared, as they already hold this touch's colours; higher ones
      // are still from an earlier touch.
      for (int j = 0; j < i; ++j)
        if (!Differ(preselectColors[i], preselectColors[j])) distinct = false;
      if (distinct) break;
    }
    preselectColorBoxes[i]->SetColor(preselectColors[i]);
  }
}

void UIStudio::AddNewColorBox(const Color& c) {
  // Show paints the swatches opaque white, so pressing one before any touch adds no filter.
  if (SameColor(c, {0, 0, 0, 1}) || SameColor(c, {1, 1, 1, 1})) return;
  for (UIStudioColorBox* box : colorBoxes)
    if (SameColor(box->Pack()->c, c)) return;
  // The shader's arrays hold MAX_COLORS filters: a press beyond that is ignored.
  if (static_cast<int>(colorBoxes.size()) >= MAX_COLORS) return;
  GenerateNewColorBox(std::make_shared<ColorPack>(c, InitialSpread));
  ProccessColors();
}

void UIStudio::GenerateNewColorBox(ColorPackPtr cp) {
  auto* box = new UIStudioColorBox(this);
  // Newest first: right after the list's first child, the hint.
  colorBoxesModel->Insert(0, box);
  box->Init(this, std::move(cp));
  // Appended, so this vector runs oldest first, opposite to the model, and the studio receives the
  // filters in that order.
  colorBoxes.push_back(box);
  addColorHintBox->SetActive(false);
}

void UIStudio::RemoveColor(UIStudioColorBox* box) {
  auto it = std::find(colorBoxes.begin(), colorBoxes.end(), box);
  // A row that has already been removed is ignored, so it cannot be retired twice.
  if (it == colorBoxes.end()) return;
  colorBoxes.erase(it);
  colorBoxesModel->Remove(box);
  Retire({box});
  if (colorBoxes.empty()) addColorHintBox->SetActive(true);
  ProccessColors();
}

void UIStudio::Retire(const std::vector<UIStudioColorBox*>& boxes) {
  // Those retired by the previous action are shown nowhere by now.
  for (auto& old : retired_)
    if (old) old->deleteLater();
  retired_.clear();
  for (UIStudioColorBox* box : boxes) {
    box->SetActive(false);
    retired_.push_back(box);
  }
}

void UIStudio::ProccessColors() {
  // Changing the filters also ends the comparison with the original photo.
  showOriginalToggle->setIsOn(false);
  ColorPackList list;
  list.reserve(colorBoxes.size());
  for (UIStudioColorBox* box : colorBoxes) list.push_back(box->Pack());
  if (Studio::instance) Studio::instance->PrepareColorsAsync(list);
}

}  // namespace halvane
