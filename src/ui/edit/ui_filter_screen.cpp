#include "ui/edit/ui_filter_screen.h"

#include <algorithm>
#include <cmath>

#include "core/match_rule.h"
#include "studios/app_controller_interface.h"
#include "studios/photo_studio.h"
#include "ui/ui_controller.h"

namespace halvane {

namespace {
// Colours count as equal when their squared RGBA difference is below 1e-10.
bool SameColor(const Color& a, const Color& b) {
  // The limit is a difference of about 0.00001 in one channel, far below one 8-bit step (1/255),
  // so neighbouring 8-bit colours still count as different.
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
// Suggestions differ when their squared RGB distance is above 0.01.
bool Differ(const Color& a, const Color& b) {
  // With only one channel changed, it has to move by more than 0.1, which is 26 steps of 255.
  // Alpha plays no part.
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db > 0.01f;
}
}  // namespace

UIFilterScreen::UIFilterScreen(const ScreenLinks& links, QObject* parent, const QString& title, const QString& help)
    : SceneObject(parent, true, links.services.clock), links_(links),
      showOriginalToggle(new Toggle(this)),
      splitToggle(new Toggle(this)),
      splitDivider(new SplitDivider(this)),
      selectionToggle(new HoldToggle(this)),
      greySlider(new Slider(this)),
      addColorHintBox(new Panel(this)),
      infoText(new Label(this, help)),
      infoButton(new Button(this)),
      imagePointer(new UIStudioImagePointer(this)),
      colorBoxesModel(new ObjectListModel(this)),
      preselectModel(new ObjectListModel(this)),
      title_(title),
      viewport_(new PhotoViewport(this)),
      split_(new SplitCompare(viewport_, splitDivider, [this](float share) {
        if (PhotoStudio* studio = CurrentStudio()) studio->ShowSplit(share);
      }, this)) {
  greySlider->setValue(1.0);
  connect(viewport_, &PhotoViewport::fittedSizeChanged, this, &UIFilterScreen::imageSizeChanged);
  connect(viewport_, &PhotoViewport::zoomChanged, this, &UIFilterScreen::zoomChanged);
  for (int i = 0; i < kPreselectCount; ++i) preselectModel->Append(new UIStudioPreselectColor(this));
}

void UIFilterScreen::InitScreen(const std::function<void()>& between) {
  colorBoxes.clear();
  imagePointer->Init(this);
  showOriginalToggle->onValueChanged().Add([this](bool on) { OnShowOriginalChange(on); });
  splitToggle->onValueChanged().Add([this](bool on) { OnSplitChange(on); });
  selectionToggle->onValueChanged().Add([this](bool on) { OnSelectionChange(on); });
  greySlider->onValueChanged().Add([this](float v) { OnGreyChange(v); });
  if (between) between();
  infoButton->onClick().Add([this] { OnInfoButton(); });
  preselectColorBoxes.clear();
  for (int i = 0; i < preselectModel->rowCount(); ++i) {
    auto* swatch = static_cast<UIStudioPreselectColor*>(preselectModel->At(i));
    swatch->Init(this);
    preselectColorBoxes.push_back(swatch);
  }
  preselectColorsLength = static_cast<int>(preselectColorBoxes.size());
  preselectColors.assign(static_cast<std::size_t>(preselectColorsLength), Color{});
  preselectPoints.assign(static_cast<std::size_t>(preselectColorsLength), std::nullopt);
  Hide();
}

void UIFilterScreen::ShowTopBar() {
  links_.ui->uiTopBar->ShowTitle(
      false, title_, tr("Next"), [this] { OnBack(); }, [this] { OnNext(); });
}

void UIFilterScreen::ShowScreen() {
  ShowTopBar();
  const PhotoStudio* studio = CurrentStudio();
  const RenderTargetPtr target = studio ? studio->GetRenderTexture() : nullptr;
  imageWidth = target ? target->Width() : 0;
  imageHeight = target ? target->Height() : 0;
  emit photoAspectChanged();
  // Fitted into the room the scene leaves the photo, at zoom 1.
  viewport_->SetPhoto(imageWidth, imageHeight);
  gesture_ = pinching_ = dividerTouch_ = false;
  ShowStudioPicture();
  // A new photo: the edit whole, in the look's full grey.
  splitToggle->setIsOn(false);
  selectionToggle->setIsOn(false);
  greySlider->setValue(1.0);
  if (PhotoStudio* s = CurrentStudio()) {
    s->ShowSplit(0.f);
    s->ShowSelection(false);
    s->SetGreyStrength(1.f);
  }

  for (UIStudioPreselectColor* swatch : preselectColorBoxes) swatch->SetColor({1.f, 1.f, 1.f, 1.f});
  // The slots keep their colours, but where they were found belongs to the last photo.
  preselectPoints.assign(preselectColors.size(), std::nullopt);
  addColorHintBox->SetActive(true);
  colorBoxesModel->Clear();
  Retire(colorBoxes);
  colorBoxes.clear();
  ProcessColors();
}

void UIFilterScreen::RestoreRows(const FilterList& filters) {
  for (const Filter& f : filters) {
    if (static_cast<int>(colorBoxes.size()) >= MAX_COLORS) break;
    GenerateNewColorBox(std::make_shared<ColorPack>(f));
  }
  ProcessColors();
}

void UIFilterScreen::ShowFromBack() {
  ShowTopBar();
  // Handing on ended any comparison in the studio; the buttons say so.
  splitToggle->setIsOn(false);
  selectionToggle->setIsOn(false);
  SetActive(true);
  // Going back emptied the studio's list (its shader kept the filters): the rows give it back, so
  // its cleaned mask and a later save are of the filters the user sees.
  ProcessColors();
}

void UIFilterScreen::OnBack() {
  if (links_.flow) links_.flow->GoBack();  // asks first when the edit would be lost
}

void UIFilterScreen::OnNext() {
  // The next step takes what the studio shows: the edit, never the original shown to compare.
  showOriginalToggle->setIsOn(false);
  splitToggle->setIsOn(false);
  selectionToggle->setIsOn(false);
  if (links_.flow) links_.flow->Next();
}

void UIFilterScreen::OnShowOriginalChange(bool newVal) {
  if (PhotoStudio* studio = CurrentStudio()) studio->ShowOriginal(newVal);
}

void UIFilterScreen::OnSplitChange(bool on) { split_->SetOn(on); }

void UIFilterScreen::OnSelectionChange(bool on) {
  if (PhotoStudio* studio = CurrentStudio()) studio->ShowSelection(on);
}

void UIFilterScreen::OnGreyChange(float grey) {
  if (PhotoStudio* studio = CurrentStudio()) studio->SetGreyStrength(grey);
}

void UIFilterScreen::OnInfoButton() { links_.ui->uiInfo->Show(infoText->text()); }

void UIFilterScreen::SetView(RawImageView* view) {
  imageRender = view;
  viewport_->SetView(view);
  split_->Watch(view);
  ShowStudioPicture();
}

void UIFilterScreen::ShowStudioPicture() {
  PhotoStudio* studio = CurrentStudio();
  if (!imageRender || !studio) return;
  imageRender->SetTarget(studio->GetRenderTexture());
  disconnect(rendered_);
  rendered_ = connect(studio, &StudioObject::rendered, imageRender, &RawImageView::Refresh);
}

Vec2 UIFilterScreen::GetRealImagePoint(Vec2 screenPoint) const {
  Vec2 pixel;
  viewport_->PhotoPoint(screenPoint, &pixel);
  return pixel;
}

void UIFilterScreen::OnStudioPointerDown(const PointerEvent& e) {
  gesture_ = false;
  slotsBefore_ = preselectColors;
  slotPointsBefore_ = preselectPoints;
  shownBefore_.clear();
  shownPointsBefore_.clear();
  for (UIStudioPreselectColor* swatch : preselectColorBoxes) {
    shownBefore_.push_back(swatch->colorImage->GetColor());
    shownPointsBefore_.push_back(swatch->Touched());
  }
  // A touch on the split's line drags it and searches nothing.
  dividerTouch_ = split_->Grab(e.position);
  if (!dividerTouch_) SearchColorsInPoint(e.position);
}

void UIFilterScreen::OnStudioDrag(const PointerEvent& e) {
  if (dividerTouch_) {
    split_->DragTo(e.position);
    return;
  }
  if (gesture_ || pinching_) {
    if (!pinching_) viewport_->Pan(e.position - e.delta, e.position);
    return;
  }
  // On the zoomed photo a drag pans it; on the fitted one it searches, as a touch does.
  if (viewport_->Zoom() > 1.f) {
    BeginGesture();
    viewport_->Pan(e.position - e.delta, e.position);
    return;
  }
  SearchColorsInPoint(e.position);
}

void UIFilterScreen::OnStudioPointerUp(const PointerEvent& e) {
  if (dividerTouch_) {
    dividerTouch_ = false;
    split_->Release();
    return;
  }
  if (!gesture_ && !pinching_) SearchColorsInPoint(e.position);
}

void UIFilterScreen::OnStudioPinch(const PinchEvent& e) {
  // A second finger makes the touch a pinch: the divider stays where it was let go.
  if (dividerTouch_) {
    dividerTouch_ = false;
    split_->Release();
  }
  if (!pinching_) BeginGesture();
  pinching_ = true;
  viewport_->ZoomAbout(e.previousCentre, e.centre, e.Ratio());
}

void UIFilterScreen::OnStudioWheel(const WheelEvent& e) {
  viewport_->ZoomAbout(e.position, e.position, std::pow(PhotoViewport::kWheelZoomStep, e.steps));
}

void UIFilterScreen::OnStudioDoubleTap(const PointerEvent&) {
  // Both taps searched where they landed: the swatches show that spot, which is what a tap does.
  viewport_->Fit();
}

void UIFilterScreen::BeginGesture() {
  if (gesture_) return;
  gesture_ = true;
  if (slotsBefore_.size() == preselectColors.size()) preselectColors = slotsBefore_;
  if (slotPointsBefore_.size() == preselectPoints.size()) preselectPoints = slotPointsBefore_;
  for (std::size_t i = 0; i < shownBefore_.size() && i < preselectColorBoxes.size(); ++i)
    preselectColorBoxes[i]->SetColor(shownBefore_[i],
                                     i < shownPointsBefore_.size() ? shownPointsBefore_[i] : std::nullopt);
}

Color UIFilterScreen::GetColorFromImagePoint(int x, int y) const {
  const PhotoStudio* studio = CurrentStudio();
  return studio ? studio->GetColorAtPosition(x, y) : Color{};
}

Vec2 UIFilterScreen::RelativePoint(int x, int y) const {
  if (imageWidth <= 0 || imageHeight <= 0) return {};
  x = std::clamp(x, 0, imageWidth - 1);
  y = std::clamp(y, 0, imageHeight - 1);
  return {(float(x) + 0.5f) / float(imageWidth), (float(imageHeight - 1 - y) + 0.5f) / float(imageHeight)};
}

void UIFilterScreen::SearchColorsInPoint(Vec2 screenPoint) {
  if (static_cast<int>(colorBoxes.size()) >= MAX_COLORS || preselectColorsLength == 0) return;
  const Vec2 p = GetRealImagePoint(screenPoint);
  const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
  preselectColors[0] = GetColorFromImagePoint(px, py);
  preselectPoints[0] = RelativePoint(px, py);
  preselectColorBoxes[0]->SetColor(preselectColors[0], preselectPoints[0]);
  const int n = preselectColorsLength;
  for (int i = 1; i < n; ++i) {
    const float theta = 6.2831855f * float(i) / float(n);
    const float dx = std::cos(theta), dy = std::sin(theta);
    const float step = float(preselectDistance);
    for (int k = 1;; ++k) {
      const int x = static_cast<int>(float(px) + (dx * step) * float(k));
      const int y = static_cast<int>(float(py) + (dy * step) * float(k));
      if (x < 1 || y < 1 || x > imageWidth || y > imageHeight) break;
      preselectColors[i] = GetColorFromImagePoint(x, y);
      preselectPoints[i] = RelativePoint(x, y);
      bool distinct = true;
      for (int j = 0; j < i; ++j)
        if (!Differ(preselectColors[i], preselectColors[j])) distinct = false;
      if (distinct) break;
    }
    preselectColorBoxes[i]->SetColor(preselectColors[i], preselectPoints[i]);
  }
}

UIFilterRow* UIFilterScreen::RowMatching(const Color& c) const {
  const Hsv p = RgbToHsv(c);
  UIFilterRow* best = nullptr;
  float bestD = 0.f;
  for (UIFilterRow* box : colorBoxes) {
    const ColorPackPtr& f = box->Pack();
    if (!f || f->points.empty() || !f->Matches(p)) continue;
    const float d = MatchDistance2(p, f->Hsb()) / std::max(f->spread * f->spread, 1e-12f);
    if (!best || d < bestD) best = box, bestD = d;
  }
  return best;
}

void UIFilterScreen::AddNewColorBoxAt(const Color& c, std::optional<Vec2> touched) {
  if (SameColor(c, {0, 0, 0, 1}) || SameColor(c, {1, 1, 1, 1})) return;
  // The same thing touched again elsewhere (a second cup) is one more place for its filter.
  if (touched) {
    if (UIFilterRow* row = RowMatching(c)) {
      if (row->AddPoint(*touched)) ProcessColors();
      else links_.ui->uiInfo->Show(tr("One color can be kept in up to %1 places.").arg(kMaxFilterPoints));
      return;
    }
  }
  for (UIFilterRow* box : colorBoxes)
    if (SameColor(box->Pack()->color, c)) return;
  // The shader's arrays hold MAX_COLORS filters: a press beyond that adds nothing, and says why.
  if (static_cast<int>(colorBoxes.size()) >= MAX_COLORS) {
    links_.ui->uiInfo->Show(
        tr("You can pick up to %1 colors. Remove one to add another.").arg(MAX_COLORS));
    return;
  }
  ColorPackPtr pack = NewPack(c);
  // A colour found by touching the photo keeps to the regions touched, until the row says otherwise.
  if (touched) {
    pack->scope = FilterScope::OnlyHere;
    pack->points = {*touched};
  }
  GenerateNewColorBox(std::move(pack));
  ProcessColors();
}

void UIFilterScreen::AddRow(UIFilterRow* box) {
  // The two orders differ: after adding A and then B, the model shows B, A, while colorBoxes and
  // the list sent to the studio hold A, B.
  colorBoxesModel->Insert(0, box);
  colorBoxes.push_back(box);
  addColorHintBox->SetActive(false);
}

void UIFilterScreen::RemoveColor(UIFilterRow* box) {
  auto it = std::find(colorBoxes.begin(), colorBoxes.end(), box);
  if (it == colorBoxes.end()) return;
  colorBoxes.erase(it);
  colorBoxesModel->Remove(box);
  Retire({box});
  if (colorBoxes.empty()) addColorHintBox->SetActive(true);
  ProcessColors();
}

void UIFilterScreen::Retire(const std::vector<UIFilterRow*>& boxes) {
  // Those retired by the previous action are shown nowhere by now.
  for (auto& old : retired_)
    if (old) old->deleteLater();
  retired_.clear();
  for (UIFilterRow* box : boxes) {
    box->SetActive(false);
    retired_.push_back(box);
  }
}

void UIFilterScreen::ProcessColors() {
  showOriginalToggle->setIsOn(false);
  FilterList list;
  list.reserve(colorBoxes.size());
  for (UIFilterRow* box : colorBoxes)
    if (box->Pack()) list.push_back(*box->Pack());
  if (PhotoStudio* studio = CurrentStudio()) studio->PrepareColorsAsync(list);
}

}  // namespace halvane
