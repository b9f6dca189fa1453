/*
 * Runs the render life of a studio: a canvas of layers drawn by a camera into a render target,
 * driven by two hooks on the frame clock. One hook asks whether a frame is needed and the other
 * draws it, and both do nothing while the studio is closed or has no target. FitCanvasToPicture
 * supplies that target, so it has to come before a render or a hand-over can succeed. Closing
 * releases the framebuffers and textures, and a list shared by the studios keeps a picture's
 * texture while another open studio draws it.
 */
#include "studios/studio_object.h"

#include "platform/frame_clock.h"
#include "platform/image_loader.h"
#include "platform/log.h"
#include "studios/app_controller_interface.h"
#include "platform/services.h"
#include "render/render_context.h"
#include "render/texture_cache.h"

#include <algorithm>
#include <vector>

namespace halvane {

namespace {
// Every studio alive, so a closed one frees only the textures no open one draws.
std::vector<StudioObject*>& Studios() {
  // Holds plain pointers without owning them: the constructor adds each studio and the destructor
  // takes it out. No lock guards the list.
  static std::vector<StudioObject*> studios;
  return studios;
}
}  // namespace

StudioObject::StudioObject(const StudioLinks& links, QObject* parent) : QObject(parent), links_(links) {
  Studios().push_back(this);
  clock_ = links.services.clock;
  if (clock_) {
    renderHook_ = clock_->AddRender([this](double) { RenderIfNeeded(); });
    wakeHook_ = clock_->AddWakeCheck([this] { return NeedsRender(); });
  }
}

StudioObject::~StudioObject() {
  // ReleaseTextures of another studio reads through these pointers, so a destroyed studio must
  // leave the list. The clock's callbacks capture this and have to go too.
  std::erase(Studios(), this);
  if (clock_) {
    clock_->Remove(renderHook_);
    clock_->Remove(wakeHook_);
  }
}

bool StudioObject::NeedsRender() const { return active_ && camera_.Target() && camera_.NeedsRender(canvas_); }

void StudioObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // active_ is already false here, and listeners of activeChanged run after the GPU copies are
  // gone.
  if (!active_) ReleaseGpu();
  emit activeChanged();
}

void StudioObject::ReleaseGpu() {
  // Renders again when opened (also when a next step took its picture).
  if (const RenderTargetPtr& target = camera_.Target()) {
    target->ReleaseFramebuffers();
    camera_.SetTarget(target);
  }
  ReleaseTextures();
}

namespace {
// The pictures a canvas draws: its layers' and their materials' textures.
std::vector<const Image*> PicturesOf(const StudioCanvas& canvas) {
  // The pointers stay valid only while the canvas keeps its images, and a picture used twice is
  // listed twice.
  std::vector<const Image*> pictures;
  for (int i = 0; i < canvas.LayerCount(); ++i) {
    const StudioLayer& layer = canvas.Layer(i);
    if (layer.image) pictures.push_back(layer.image.get());
    if (layer.material)
      for (const Image* t : layer.material->TextureImages()) pictures.push_back(t);
  }
  return pictures;
}
}  // namespace

void StudioObject::ReleaseTextures() {
  if (!RenderContext::Alive()) return;
  RenderContext* ctx = RenderContext::Get();
  if (!ctx || !ctx->MakeCurrent()) return;
  std::vector<const Image*> drawnElsewhere;
  // Only open studios count: a photo on the layers of two studios keeps its texture when one
  // closes while the other is open, and loses it when the second closes.
  for (const StudioObject* other : Studios())
    if (other != this && other->active_)
      for (const Image* p : PicturesOf(other->canvas_)) drawnElsewhere.push_back(p);
  for (const Image* p : PicturesOf(canvas_))
    if (std::find(drawnElsewhere.begin(), drawnElsewhere.end(), p) == drawnElsewhere.end())
      ctx->Textures().Release(p);
  ctx->Textures().Purge();
}

void StudioObject::RenderIfNeeded() {
  if (!active_ || !camera_.Target()) return;
  // The count tells whether RenderIfChanged really drew, so rendered is not emitted for an
  // unchanged canvas.
  const auto before = camera_.Target()->RenderCount();
  camera_.RenderIfChanged(canvas_);
  if (camera_.Target()->RenderCount() != before) emit rendered();
}

void StudioObject::ShowMessage(const QString& text, std::function<void(bool)> callback) const {
  if (links_.messages) links_.messages(text, std::move(callback));
  else qCWarning(lcStudio).noquote() << "No dialog for the message:" << text;
}

ImagePtr StudioObject::HeldPhotoOrBuiltIn() const {
  // Without a flow photo and without an image loader the result is null.
  ImagePtr photo = links_.flow ? links_.flow->GetInitialTexture() : nullptr;
  if (!photo && links_.services.images) photo = links_.services.images->LoadResource(QStringLiteral("TestImages/test_tavrinok")).image;
  return photo;
}

RenderTargetPtr StudioObject::FitCanvasToPicture(int w, int h, float canvasWidth, std::initializer_list<int> fullLayers,
                                                 StudioObject* previous) {
  // The height follows the picture's shape: 4000 x 3000 on a width of 1000 gives 750. w must not
  // be 0, as it divides.
  canvas_.SetSize(canvasWidth, canvasWidth * float(h) / float(w));
  for (int layer : fullLayers) canvas_.SetRect(layer, canvas_.Bounds());
  camera_.FitCanvas(canvas_);
  const RenderTargetPtr current = camera_.Target();
  // Passing the studio itself as previous counts as no donor, so a target never takes its own
  // framebuffer.
  RenderTarget* donor = previous && previous != this ? previous->camera_.Target().get() : nullptr;
  RenderTargetPtr target;
  if (current && current->Width() == w && current->Height() == h) {
    target = current;
    if (donor) target->TakeFramebufferFrom(*donor);
  } else if (donor) {
    // Only the filter carries over from the current target here, while CreateLike below is given
    // the whole target to copy from.
    target = RenderTarget::CreateTakingFrom(w, h, current ? current->GetFilter() : RenderTarget::Filter::Linear,
                                            *donor);
  } else {
    target = current ? RenderTarget::CreateLike(*current, w, h) : RenderTarget::Create(w, h);
  }
  if (!target) qCWarning(lcStudio) << metaObject()->className() << ": no render target for the picture";
  camera_.SetTarget(target);
  return target;
}

void StudioObject::SetUpTwoLayers(float canvasWidth, MaterialPtr top) {
  canvas_.SetSize(canvasWidth, canvasWidth);
  canvas_.AddLayer({canvas_.Bounds(), nullptr, std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag")), true});
  canvas_.AddLayer({canvas_.Bounds(), nullptr, std::move(top), true});
}

ImagePtr StudioObject::RenderAndReadBack() {
  const RenderTargetPtr& target = camera_.Target();
  // Renders even when nothing changed, and also while the studio is closed.
  if (!target || !camera_.Render(canvas_)) return nullptr;
  // The target is also what a screen shows: it must show this render (a layer switched off, say).
  emit rendered();
  return target->ReadBack();
}

void StudioObject::DropPixelsOnceUploaded(const ImagePtr& image) {
  RenderContext* ctx = RenderContext::Alive() ? RenderContext::Get() : nullptr;
  // Previews made on the CPU read the pixels again at every change.
  if (image && image->HasPixels() && ctx && ctx->Textures().Holds(image.get()) && !ctx->CpuPreview())
    image->DropPixels();
}

ImagePtr StudioObject::RenderAndHandOver() {
  const RenderTargetPtr& target = camera_.Target();
  if (!target || !camera_.Render(canvas_)) return nullptr;
  emit rendered();
  RenderContext* ctx = RenderContext::Alive() ? RenderContext::Get() : nullptr;
  if (!ctx || !ctx->MakeCurrent()) return nullptr;
  // Taken after the render and after rendered is emitted, so directly connected listeners still
  // find the texture in the target.
  const GLuint texture = target->TakeLatestTexture();
  if (texture == 0) return nullptr;
  ImagePtr picture = Image::WithoutPixels(target->Width(), target->Height());
  ctx->Textures().Adopt(picture, texture);
  // The next step draws the picture alone: what drew it goes now, not once this step has closed
  // (opened again, the studio uploads it again, as after closing).
  ReleaseTextures();
  return picture;
}

}  // namespace halvane
