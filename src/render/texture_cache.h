#pragma once

#include <QtGui/qopengl.h>
#include <map>
#include <memory>
#include <span>

#include "core/image.h"

namespace halvane {

class RenderContext;

// GPU copies of CPU images. A lookup uploads only the rectangle the image changed (Apply) since
// the version the GPU holds; textures of images that no longer exist are freed on the next lookup.
class TextureCache {
 public:
  explicit TextureCache(RenderContext* context) : context_(context) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of `image`, current; 0 for an empty image. The context must be current.
  GLuint Texture(const ImagePtr& image);
  // Whether the GPU holds `image` as it is now (its latest version uploaded).
  bool Holds(const Image* image) const;
  // Takes `texture` (w x h of `image`, which may hold no CPU pixels) as the GPU copy of `image` as it
  // is now; the cache owns it from then on. The context must be current.
  void Adopt(const ImagePtr& image, GLuint texture);
  // Uploads `bytes` (one a pixel, w x h of `image`, row 0 at the bottom) as a one-channel texture of
  // `image`, which need hold no CPU pixels: a shader reads the value from red. A quarter of an RGBA
  // texture. False when the GL refuses. The context must be current. With `alpha` (as many bytes),
  // a second channel that the shader reads from alpha.
  bool UploadSingleChannel(const ImagePtr& image, std::span<const std::uint8_t> bytes,
                           std::span<const std::uint8_t> alpha = {});
  // Frees the GPU copy of `image` (a screen no longer shown); the next lookup uploads it again.
  // The context must be current.
  void Release(const Image* image);
  // Frees the textures of images that no longer exist. The context must be current.
  void Purge();
  // Pixels uploaded so far (for benchmarks and tests of partial uploads).
  std::uint64_t UploadedPixels() const { return uploadedPixels_; }
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Image> image;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;
  };
  void Upload(Entry& e, const Image& image, const RectI& rect);
  // A new texture, bound, filtered linearly and clamped at its edges, with no pixels yet.
  GLuint NewTexture();

  RenderContext* context_;
  std::map<const Image*, Entry> entries_;
  std::uint64_t uploadedPixels_ = 0;
};

}  // namespace halvane
