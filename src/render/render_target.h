#pragma once

#include <QOpenGLFramebufferObject>
#include <array>
#include <atomic>
#include <memory>

#include "core/image.h"

namespace halvane {

// A picture the GPU draws into: RGBA8, no depth, of a pixel size. It holds two framebuffers,
// drawn into in turn, so the one on screen is never drawn into while a render thread shows it.
// Made, drawn and read on the main thread.
class RenderTarget {
 public:
  enum class Filter { Linear, Nearest };

  // Null (and an error line) when the size is empty or the GPU refuses.
  static std::shared_ptr<RenderTarget> Create(int width, int height, Filter filter = Filter::Linear);
  // A new target of another size with the settings of `other`.
  static std::shared_ptr<RenderTarget> CreateLike(const RenderTarget& other, int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Filter GetFilter() const { return filter_; }

  // Binds the framebuffer not on screen and sets the viewport to the whole target.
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

 private:
  RenderTarget(int width, int height, Filter filter);
  bool Init();

  int width_ = 0;
  int height_ = 0;
  Filter filter_ = Filter::Linear;
  std::array<std::unique_ptr<QOpenGLFramebufferObject>, 2> fbos_;
  std::array<std::atomic<GLsync>, 2> fences_{};  // each framebuffer's last render, until complete
  int drawing_ = -1;
  std::atomic<int> latest_ = -1;
  std::atomic<int> displayed_ = -1;
  std::uint64_t renders_ = 0;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace halvane
