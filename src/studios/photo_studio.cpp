#include "studios/photo_studio.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <utility>
#include <QtConcurrent/QtConcurrentRun>

#include "core/rest_colour.h"
#include "core/selection_view.h"
#include "core/splash_grey_reference.h"
#include "platform/log.h"
#include "render/render_context.h"
#include "render/texture_cache.h"
#include "studios/app_controller_interface.h"

namespace halvane {

PhotoStudio::PhotoStudio(const StudioLinks& links, MaterialPtr material, QObject* parent)
    : StudioObject(links, parent) {
  SetUpTwoLayers(kCanvasWidth, std::move(material));
  settle_.setSingleShot(true);
  settle_.setInterval(kCleanMaskSettleMs);
  connect(&settle_, &QTimer::timeout, this, &PhotoStudio::StartCleanMask);
  connect(&cleaning_, &QFutureWatcherBase::finished, this,
          [this] { ShowCleanMask(cleaningGeneration_, cleaning_.result()); });
  // Once the GPU holds the mask's picture only the shader reads it: its CPU pixels go.
  connect(this, &StudioObject::rendered, this, [this] { DropPixelsOnceUploaded(maskImage_); });
}

void PhotoStudio::ApplyColorsOnTexture() {
  if (!workingImage) return;
  bake_.Cancel();
  // Into a picture of its own: the photo, or a bake a next step may share, is never written into.
  std::vector<Color32> pixels = workingImage->Pixels32();
  Baker()(pixels, workingImage->Width(), workingImage->Height(), _lastKeptColors, CurrentCleanMask().get());
  SetBakedWorkingImage(std::move(pixels));
}

void PhotoStudio::ApplyColorsOnTextureAsync() {
  if (!workingImage) return;
  // The worker gets its own copies: the pixels, and the filters.
  FilterList filters = _lastKeptColors;
  auto buffer = std::make_shared<std::vector<Color32>>(workingImage->Pixels32());
  const int w = workingImage->Width(), h = workingImage->Height();
  const ImagePtr target = workingImage;
  QPointer<PhotoStudio> self(this);
  bake_.Run(
      [bake = Baker(), buffer, w, h, filters, cleaned = CurrentCleanMask()] {
        bake(*buffer, w, h, filters, cleaned.get());
        return true;
      },
      [self, buffer, target](bool) {
        if (!self || self->workingImage != target) return;  // a new photo came in since
        self->SetBakedWorkingImage(std::move(*buffer));
      },
      [] { qCWarning(lcStudio) << "The bake failed; the working image stays as it was"; });
}

void PhotoStudio::SetGreyStrength(float grey) {
  const float g = 1.f - RestChromaOfGrey(grey);
  if (std::fabs(g - greyStrength_) < 1e-6f) return;
  greyStrength_ = g;
  // The splash and swap materials name it alike.
  if (const MaterialPtr& m = Canvas().Layer(kGreyLayer).material) m->SetFloat(splash::kRestChroma, 1.f - g);
}

void PhotoStudio::ShowSelection(bool on) {
  if (const MaterialPtr& m = Canvas().Layer(kGreyLayer).material) m->SetInt(kShowSelectionProperty, on ? 1 : 0);
}

bool PhotoStudio::ShowsSelection() const {
  const MaterialPtr& m = Canvas().Layer(kGreyLayer).material;
  return m && m->GetInt(kShowSelectionProperty) == 1;
}

std::shared_ptr<const MatchMask> PhotoStudio::CurrentCleanMask() const {
  // The shown mask is of the photo's pixels; a bake's picture has other alphas, so it would not do.
  if (!shownMask_ || workingImage != initialPhoto) return nullptr;
  return shownMask_;
}

void PhotoStudio::SetBakedWorkingImage(std::vector<Color32>&& pixels) {
  ImagePtr baked = Image::FromPixels(workingImage->Width(), workingImage->Height(), std::move(pixels),
                                     workingImage->Name());
  if (!baked) return;
  workingImage = std::move(baked);
  Canvas().SetImage(kGreyLayer, workingImage);
}

void PhotoStudio::UsePhotoAsWorkingImage() {
  if (workingImage == initialPhoto) return;
  workingImage = initialPhoto;
  Canvas().SetImage(kGreyLayer, workingImage);
}

void PhotoStudio::ReleaseMaskImage() {
  if (!maskImage_) return;
  maskImage_.reset();
  if (const MaterialPtr& m = Canvas().Layer(kGreyLayer).material) m->SetTexture(splash::kMaskTex, nullptr);
}

bool PhotoStudio::StartOnHeldPhoto() {
  const ImagePtr photo = HeldPhotoOrBuiltIn();
  if (!photo || photo->IsEmpty()) {
    qCWarning(lcStudio) << metaObject()->className() << ": no photo to start from";
    return false;
  }
  initialPhoto = photo;
  originalTextureName = QString::fromStdString(photo->Name());
  workingImage = initialPhoto;
  if (maskImage_ && (maskImage_->Width() != photo->Width() || maskImage_->Height() != photo->Height()))
    ReleaseMaskImage();
  Canvas().SetImage(kColourLayer, initialPhoto);
  Canvas().SetImage(kGreyLayer, workingImage);
  realTexture = FitCanvasToPicture(photo->Width(), photo->Height(), kCanvasWidth, {kColourLayer, kGreyLayer});
  cleanEdges_ = Links().flow && Links().flow->CleanEdges();
  ForgetCleanMask();
  return true;
}

void PhotoStudio::ForgetCleanMask(bool keepDrawing) {
  ++maskGeneration_;
  maskFilters_.clear();
  settle_.stop();
  shownMask_ = nullptr;
  if (keepDrawing) return;
  if (const MaterialPtr& m = Canvas().Layer(kGreyLayer).material) {
    m->SetInt(splash::kMaskReady, 0);
    m->SetInt(splash::kSoftMatch, cleanEdges_ ? 1 : 0);
  }
}

void PhotoStudio::MaskFiltersChanged() {
  // A list resent unchanged (the screens send theirs again before a bake) keeps the mask made or
  // being made for it: the clean-up would give the same answer again.
  const bool same = _lastKeptColors == maskFilters_;
  const bool coming = settle_.isActive() || (cleaning_.isRunning() && cleaningGeneration_ == maskGeneration_);
  if (same && MasksFilters() && initialPhoto && (shownMask_ || coming)) return;
  const bool spreadsOnly = SpreadsOnly(maskFilters_, _lastKeptColors);
  const bool scoped = AnyOnlyHere(_lastKeptColors) && initialPhoto;
  // A filter only here can be shown only once its regions land; the shader would show its colour
  // everywhere. So until then it keeps drawing the mask it has (nothing of a new filter yet, a moving
  // spread's old regions), or none at all; nothing else takes that mask for these filters. A change
  // that no slider drags (a filter, a place, a scope) starts the labelling at once.
  ForgetCleanMask(scoped);
  if (scoped && Canvas().Layer(kGreyLayer).material->GetInt(splash::kMaskReady) != 1) {
    MatchMask none;
    none.width = initialPhoto->Width(), none.height = initialPhoto->Height();
    none.weight.assign(std::size_t(none.width) * std::size_t(none.height), 0);
    DrawMask(none);
  }
  maskFilters_ = _lastKeptColors;
  if (!MasksFilters() || !initialPhoto) return;
  if (scoped && !spreadsOnly) StartCleanMask();
  else settle_.start();
}

bool PhotoStudio::SpreadsOnly(const FilterList& before, const FilterList& after) {
  if (before.size() != after.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    Filter f = before[i];
    f.spread = after[i].spread;
    if (!(f == after[i])) return false;
  }
  return true;
}

MatchMask PhotoStudio::MakeMask(const Image& photo, const FilterList& filters, bool cleanEdges, bool owners,
                                MaskFn mask) {
  if (AnyOnlyHere(filters))
    return ScopedMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), filters, cleanEdges, 0, owners, mask);
  return mask(photo.Pixels32(), photo.Width(), photo.Height(), filters, 0);
}

void PhotoStudio::StartCleanMask() {
  if (!MasksFilters() || !initialPhoto) return;
  cleaningGeneration_ = maskGeneration_;
  // The worker holds its own photo and filters: a newer request supersedes it by its generation,
  // and a studio gone before it ends only drops its watcher.
  cleaning_.setFuture(QtConcurrent::run([photo = initialPhoto, filters = _lastKeptColors, clean = cleanEdges_,
                                         owners = WantsMaskOwners(), mask = Masker()] {
    return std::make_shared<const MatchMask>(MakeMask(*photo, filters, clean, owners, mask));
  }));
}

void PhotoStudio::ShowCleanMask(std::uint64_t generation, std::shared_ptr<const MatchMask> mask) {
  if (generation != maskGeneration_ || !mask || !initialPhoto || mask->width != initialPhoto->Width() ||
      mask->height != initialPhoto->Height())
    return;
  shownMask_ = std::move(mask);
  settle_.stop();
  DrawMask(*shownMask_);
}

void PhotoStudio::DrawMask(const MatchMask& mask) {
  // On the GPU the weights go as one channel, straight from the mask: no RGBA picture of them.
  RenderContext* ctx = RenderContext::Alive() ? RenderContext::Get() : nullptr;
  // A scoped mask's owners ride in the alpha (kOwnerEverywhere, opaque, where there are none).
  ImagePtr onGpu = Image::WithoutPixels(mask.width, mask.height);
  const std::vector<std::uint8_t>& owner = mask.owner;
  if (ctx && ctx->MakeCurrent() && ctx->Textures().UploadSingleChannel(onGpu, mask.weight, owner)) {
    maskImage_ = std::move(onGpu);
  } else {
    if (!maskImage_ || !maskImage_->HasPixels() || maskImage_->Width() != mask.width ||
        maskImage_->Height() != mask.height)
      maskImage_ = std::make_shared<Image>(mask.width, mask.height);
    auto px = maskImage_->WritePixels32();
    for (std::size_t i = 0; i < px.size() && i < mask.weight.size(); ++i) {
      const std::uint8_t w = mask.weight[i];
      px[i] = {w, w, w, i < owner.size() ? owner[i] : kOwnerEverywhere};
    }
    maskImage_->Apply();
  }
  const MaterialPtr& m = Canvas().Layer(kGreyLayer).material;
  m->SetTexture(splash::kMaskTex, maskImage_);
  m->SetTextureNearest(splash::kMaskTex, true);
  m->SetInt(splash::kMaskReady, 1);
  MaskShown(mask);
}

PhotoStudio::MaskFn PhotoStudio::Masker() const { return CleanMatchMask; }

std::shared_ptr<const MatchMask> PhotoStudio::FinishCleanMask() {
  if (!MasksFilters() || !initialPhoto) return nullptr;
  if (!shownMask_) {
    ShowCleanMask(maskGeneration_, std::make_shared<const MatchMask>(MakeMask(
                                       *initialPhoto, _lastKeptColors, cleanEdges_, WantsMaskOwners(), Masker())));
  }
  return shownMask_;
}

}  // namespace halvane
