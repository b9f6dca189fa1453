/*
 * Keeps up to two framebuffers and three indices into them: drawing_ between BeginRender() and
 * EndRender(), latest_ for the last finished picture, displayed_ for the one a view reported
 * through MarkDisplayed(); -1 means none. A render picks its slot from displayed_, leaves a fence
 * beside it where the context has them, and becomes the latest. DisplayTexture() and ReadBack()
 * use the latest, while DisplayedFence() belongs to the displayed one. A texture or a whole
 * framebuffer can also be handed on, and the indices that named it then go back to -1.
 */
#include "render/render_target.h"

#include <QCoreApplication>
#include <QThread>
#include <QOpenGLExtraFunctions>

#include "render/render_context.h"
#include "render/render_log.h"

namespace halvane {

RenderTarget::RenderTarget(int width, int height, Filter filter) : width_(width), height_(height), filter_(filter) {}

std::shared_ptr<RenderTarget> RenderTarget::Create(int width, int height, Filter filter) {
  if (width <= 0 || height <= 0) {
    qCWarning(lcRender) << "Render target of empty size" << width << "x" << height;
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<RenderTarget> t(new RenderTarget(width, height, filter));
  if (!t->Init()) return nullptr;
  return t;
}

std::shared_ptr<RenderTarget> RenderTarget::CreateLike(const RenderTarget& other, int width, int height) {
  return Create(width, height, other.filter_);
}

namespace {
// With the context current: a framebuffer's fence goes once nothing will wait on it.
void DeleteFence(std::atomic<GLsync>& fence) {
  if (GLsync f = fence.exchange(nullptr)) RenderContext::Get()->Context()->extraFunctions()->glDeleteSync(f);
}
}  // namespace

std::shared_ptr<RenderTarget> RenderTarget::CreateTakingFrom(int width, int height, Filter filter,
                                                             RenderTarget& donor) {
  if (width > 0 && height > 0) {
    std::shared_ptr<RenderTarget> t(new RenderTarget(width, height, filter));
    // A refused take leaves the new target empty; it is dropped and Create() makes a fresh one.
    if (t->TakeFramebufferFrom(donor)) return t;
  }
  return Create(width, height, filter);
}

bool RenderTarget::TakeFramebufferFrom(RenderTarget& donor) {
  // Both slots here must be empty, since the framebuffer goes into slot 0. A donor between
  // BeginRender() and EndRender() is refused because its picture is half drawn.
  if (&donor == this || donor.width_ != width_ || donor.height_ != height_ || donor.filter_ != filter_ || fbos_[0] ||
      fbos_[1] || donor.drawing_ >= 0)
    return false;
  const int latest = donor.latest_.load();
  const int shown = donor.displayed_.load();
  int pick = -1;
  // The latest picture is preferred, then the other slot. With latest -1 the list is -1, 2, 0, 1
  // and the range check drops the first two. With latest 1 on screen off thread, 1 is skipped and
  // 0 is taken if it exists, but then no picture comes along.
  for (int i : {latest, 1 - latest, 0, 1}) {
    if (i < 0 || i > 1 || !donor.fbos_[static_cast<std::size_t>(i)]) continue;
    if (donor.shownOffThread_.load() && i == shown) continue;
    pick = i;
    break;
  }
  if (pick < 0) return false;
  fbos_[0] = std::move(donor.fbos_[static_cast<std::size_t>(pick)]);
  // The fence moves with its framebuffer, so a view that shows the picture here still waits for
  // the donor's render.
  fences_[0] = donor.fences_[static_cast<std::size_t>(pick)].exchange(nullptr);
  if (pick == latest) {
    latest_ = 0;
    donor.latest_ = -1;
  }
  if (pick == shown) donor.displayed_ = -1;
  return true;
}

bool RenderTarget::Init() {
  RenderContext* ctx = RenderContext::Get();
  if (!ctx || !ctx->MakeCurrent()) {
    qCWarning(lcRender) << "Render target" << width_ << "x" << height_ << "without OpenGL:" << RenderContext::Error();
    return false;
  }
  return MakeFramebuffer(0);
}

bool RenderTarget::MakeFramebuffer(int index) {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
  format.setInternalTextureFormat(GL_RGBA8);
  QOpenGLFunctions* gl = RenderContext::Get()->Gl();
  const GLint filter = filter_ == Filter::Linear ? GL_LINEAR : GL_NEAREST;
  auto fbo = std::make_unique<QOpenGLFramebufferObject>(width_, height_, format);
  if (!fbo->isValid()) {
    qCWarning(lcRender) << "The GPU refused a render target of" << width_ << "x" << height_;
    return false;
  }
  // OpenGL ES 2 needs clamping and a filter without mipmaps for textures whose sides are not
  // powers of two; without them they sample as black.
  gl->glBindTexture(GL_TEXTURE_2D, fbo->texture());
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  fbos_[static_cast<std::size_t>(index)] = std::move(fbo);
  return true;
}

void RenderTarget::ReleaseFramebuffers() {
  if (!fbos_[0] && !fbos_[1]) return;
  latest_ = -1;
  displayed_ = -1;
  drawing_ = -1;
  if (RenderContext::Alive() && RenderContext::Get()->MakeCurrent()) {
    for (auto& fence : fences_) DeleteFence(fence);
    for (auto& fbo : fbos_) fbo.reset();
  } else {
    for (auto& fence : fences_) fence.store(nullptr);
    // The wrappers are let go without being deleted, so their destructors make no GL calls without
    // a context.
    for (auto& fbo : fbos_) (void)fbo.release();
  }
}

GLuint RenderTarget::TakeLatestTexture() {
  const int latest = latest_.load();
  if (latest < 0 || !fbos_[static_cast<std::size_t>(latest)] || !RenderContext::Alive() ||
      !RenderContext::Get()->MakeCurrent())
    return 0;
  // Later draws in this context that sample the texture come after the render: no wait.
  const GLuint texture = fbos_[static_cast<std::size_t>(latest)]->takeTexture();
  DeleteFence(fences_[static_cast<std::size_t>(latest)]);
  // takeTexture() has detached the texture, so destroying the framebuffer object leaves it alive
  // for the caller.
  fbos_[static_cast<std::size_t>(latest)].reset();
  if (displayed_.load() == latest) displayed_ = -1;
  latest_ = -1;
  return texture;
}

int RenderTarget::FramebufferCount() const { return (fbos_[0] ? 1 : 0) + (fbos_[1] ? 1 : 0); }

RenderTarget::~RenderTarget() {
  if (RenderContext::Alive() && RenderContext::Get()->MakeCurrent()) {
    for (auto& fence : fences_) DeleteFence(fence);
    for (auto& fbo : fbos_) fbo.reset();
  } else {
    // The context is gone with the application: the names went with it.
    for (auto& fbo : fbos_) (void)fbo.release();
  }
}

bool RenderTarget::BeginRender() {
  RenderContext* ctx = RenderContext::Get();
  if (!ctx || !ctx->MakeCurrent()) return false;
  // With nothing shown, the latest slot is drawn over, so one framebuffer is enough. With slot 0
  // shown off thread, each render goes to slot 1, even when the view has not yet taken the last
  // one: the newer picture simply replaces it.
  const int shown = displayed_.load();
  // Drawn on the main thread, the scene reads the picture only after this render finished.
  if (shown < 0) drawing_ = latest_.load() == 1 ? 1 : 0;
  else drawing_ = shownOffThread_.load() ? 1 - shown : shown;
  if (!fbos_[static_cast<std::size_t>(drawing_)] && !MakeFramebuffer(drawing_)) {
    drawing_ = -1;
    return false;
  }
  if (!fbos_[static_cast<std::size_t>(drawing_)]->bind()) {
    drawing_ = -1;
    return false;
  }
  ctx->Gl()->glViewport(0, 0, width_, height_);
  return true;
}

void RenderTarget::EndRender() {
  // A failed BeginRender() leaves -1, so calling this after it does nothing.
  if (drawing_ < 0) return;
  RenderContext* ctx = RenderContext::Get();
  if (ctx->HasFences()) {
    // llvmpipe and phone GPUs draw a photo-size target in tens of milliseconds: the main thread
    // does not wait for it; the render thread does, before it shows the picture.
    QOpenGLExtraFunctions* gl = ctx->Context()->extraFunctions();
    if (GLsync old = fences_[drawing_].exchange(nullptr)) gl->glDeleteSync(old);
    fences_[drawing_] = gl->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Another context can only wait for a fence that has reached the GPU, so the commands are
    // flushed here.
    gl->glFlush();
  } else {
    ctx->Gl()->glFinish();
  }
  fbos_[drawing_]->release();
  // Set after the fence is stored, so whoever reads the new index also finds its fence.
  latest_ = drawing_;
  drawing_ = -1;
  ++renders_;
}

GLuint RenderTarget::DisplayTexture() const {
  const int latest = latest_.load();
  return latest < 0 || !fbos_[static_cast<std::size_t>(latest)] ? 0 : fbos_[static_cast<std::size_t>(latest)]->texture();
}

void RenderTarget::MarkDisplayed(GLuint texture) {
  // Once a view has reported from another thread the flag stays set, and later renders keep off
  // the shown slot.
  if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
    shownOffThread_ = true;
  // A texture name that matches neither framebuffer leaves displayed_ as it was.
  for (int i = 0; i < 2; ++i)
    if (fbos_[i] && fbos_[i]->texture() == texture) displayed_ = i;
}

GLsync RenderTarget::DisplayedFence() const {
  const int shown = displayed_.load();
  return shown < 0 ? nullptr : fences_[shown].load();
}

void RenderTarget::WaitForFence(GLsync fence) {
  QOpenGLContext* current = QOpenGLContext::currentContext();
  // Without a fence or a current context there is no wait. The timeout below is in nanoseconds:
  // 1000 * 1000 * 1000 is one second.
  if (!fence || !current) return;
  // The fence was flushed where it was made. A fence deleted meanwhile only fails the wait.
  current->extraFunctions()->glClientWaitSync(fence, 0, GLuint64(1000) * 1000 * 1000);
}

ImagePtr RenderTarget::ReadBack() const {
  const int latest = latest_.load();
  RenderContext* ctx = RenderContext::Get();
  if (latest < 0 || !fbos_[static_cast<std::size_t>(latest)] || !ctx || !ctx->MakeCurrent()) return nullptr;
  auto image = std::make_shared<Image>(width_, height_);
  std::span<Color32> pixels = image->WritePixels32();
  QOpenGLFunctions* gl = ctx->Gl();
  // Reading pixels into memory returns only when the pending render is complete, so the fence is
  // not needed here.
  fbos_[latest]->bind();
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Row 0 of glReadPixels is the bottom row, as in Image: no flip.
  gl->glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  fbos_[latest]->release();
  image->Apply();
  return image;
}

}  // namespace halvane
