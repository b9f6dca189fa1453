#pragma once

#include <QOpenGLFramebufferObject>
#include <array>
#include <atomic>
#include <memory>

#include "core/image.h"

namespace halvane {

// A picture the GPU draws into: RGBA8, no depth, of a pixel size. Where a render thread shows it
// (Qt Quick's threaded loop), a second framebuffer is made the first time it is drawn while shown,
// and the two are drawn into in turn, so the one on screen is never drawn into; where the scene is
// drawn on the main thread, or nothing shows it, one framebuffer is all it holds. Made, drawn and
// read on the main thread.
class RenderTarget {
 public:
  enum class Filter { Linear, Nearest };

  // Null (and an error line) when the size is empty or the GPU refuses.
  static std::shared_ptr<RenderTarget> Create(int width, int height, Filter filter = Filter::Linear);
  // A new target of another size with the settings of `other`.
  static std::shared_ptr<RenderTarget> CreateLike(const RenderTarget& other, int width, int height);
  // A new target that takes a framebuffer of `donor` (TakeFramebufferFrom) instead of making one,
  // when it can; else one of its own.
  static std::shared_ptr<RenderTarget> CreateTakingFrom(int width, int height, Filter filter, RenderTarget& donor);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Filter GetFilter() const { return filter_; }

  // Binds the framebuffer not on screen and sets the viewport to the whole target; makes it first
  // when it is not there (the first render, or the first after ReleaseFramebuffers).
  bool BeginRender();
  // Makes the picture the latest. Where sync objects exist it does not wait for the GPU: a fence
  // marks the render's end and the view waits for it on the render thread (WaitForDisplayed), so
  // the main thread goes on at once; elsewhere it waits for the GPU to finish.
  void EndRender();
  // Renders finished so far; 0 before the first.
  std::uint64_t RenderCount() const { return renders_; }

  // What a view shows: the latest finished picture. The view says which it took, so the next
  // render goes into the other one. Safe from the render thread while the main thread waits (sync).
  GLuint DisplayTexture() const;
  void MarkDisplayed(GLuint texture);
  // The fence of the render that the last MarkDisplayed showed; null when it needs no wait (no
  // sync objects, or nothing shown). The main thread never draws into, nor replaces the fence of,
  // the displayed framebuffer, so the render thread may wait on it after the sync.
  GLsync DisplayedFence() const;
  // Waits, on the thread that draws the texture and with its context current, until the render
  // behind `fence` is complete (a second at most, so a lost GPU cannot hang the scene).
  static void WaitForFence(GLsync fence);

  // The latest picture as a new image, row 0 at the bottom. Synchronous: the studios use the
  // result at once (bakes, saving). Null before the first render.
  ImagePtr ReadBack() const;

  // Hands the latest picture's texture to the caller, who then owns it, and lets go of its
  // framebuffer: a next step draws the picture without a read-back or a second copy. 0 before the
  // first render. Until the next render there is nothing to show or read back.
  GLuint TakeLatestTexture();

  // Takes a framebuffer of `donor`, a target of the same size and filter that is about to close (the
  // step before), when this one holds none: the next step draws into it instead of making its own
  // while the old one still holds its. Its picture comes along as the latest, so until the first
  // render this target shows what the donor showed. A framebuffer a render thread may be showing
  // stays with the donor. False when there is nothing to take.
  bool TakeFramebufferFrom(RenderTarget& donor);

  // Lets go of the framebuffers (a screen no longer shown); the next render makes one again, and
  // until then there is nothing to show or read back.
  void ReleaseFramebuffers();
  // Framebuffers held now (0, 1 or 2), for tests and benchmarks.
  int FramebufferCount() const;

 private:
  RenderTarget(int width, int height, Filter filter);
  bool Init();
  bool MakeFramebuffer(int index);

  int width_ = 0;
  int height_ = 0;
  Filter filter_ = Filter::Linear;
  std::array<std::unique_ptr<QOpenGLFramebufferObject>, 2> fbos_;
  std::array<std::atomic<GLsync>, 2> fences_{};  // each framebuffer's last render, until complete
  int drawing_ = -1;
  std::atomic<int> latest_ = -1;
  std::atomic<int> displayed_ = -1;
  // Whether the scene graph shows it from a thread of its own, which may read one framebuffer
  // while the main thread draws: then the target draws into the other.
  std::atomic<bool> shownOffThread_ = false;
  std::uint64_t renders_ = 0;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace halvane
