/*
 * Keeps one GL texture per image, keyed by the image's address, and brings it up to date when it
 * is asked for. Texture() first purges dead entries, then uploads the whole picture or just the
 * changed rectangle, depending on the size and version stored in the entry. Adopt and
 * UploadSingleChannel put ready-made textures into the same map, so a later Texture() call returns
 * them with no upload while the image's size and version stay the same.
 */
#include "render/texture_cache.h"

#include <vector>

#include "render/render_context.h"

#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif

namespace halvane {

TextureCache::~TextureCache() {
  // The map owns the textures, so context_ must outlive the cache.
  for (auto& [key, e] : entries_) context_->Gl()->glDeleteTextures(1, &e.texture);
}

void TextureCache::Purge() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.image.expired()) {
      context_->Gl()->glDeleteTextures(1, &it->second.texture);
      // erase returns the next iterator; advancing the erased one would be undefined behaviour.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// The expiry test matters because the key is a bare address, which a new image may reuse after the
// old one has died.
bool TextureCache::Holds(const Image* image) const {
  const auto it = entries_.find(image);
  return image && it != entries_.end() && !it->second.image.expired() && it->second.width == image->Width() &&
         it->second.height == image->Height() && it->second.version == image->Version();
}

void TextureCache::Release(const Image* image) {
  auto it = entries_.find(image);
  if (it == entries_.end()) return;
  context_->Gl()->glDeleteTextures(1, &it->second.texture);
  entries_.erase(it);
}

void TextureCache::Adopt(const ImagePtr& image, GLuint texture) {
  if (!image || texture == 0) return;
  // emplace does not replace an existing key, so without this the old entry would stay and the new
  // texture would have no owner.
  Release(image.get());
  Entry e;
  e.image = image;
  e.texture = texture;
  e.width = image->Width();
  e.height = image->Height();
  e.version = image->Version();
  entries_.emplace(image.get(), e);
}

GLuint TextureCache::NewTexture() {
  QOpenGLFunctions* gl = context_->Gl();
  GLuint texture = 0;
  gl->glGenTextures(1, &texture);
  gl->glBindTexture(GL_TEXTURE_2D, texture);
  // With no mipmaps, GL's default minifying filter would leave the texture incomplete, and
  // sampling it would not give the picture.
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

bool TextureCache::UploadSingleChannel(const ImagePtr& image, std::span<const std::uint8_t> bytes,
                                       std::span<const std::uint8_t> alpha) {
  // Previews made on the CPU read the weights from a picture's pixels: the caller keeps those.
  if (context_->CpuPreview()) return false;
  if (!image || image->IsEmpty() ||
      bytes.size() != static_cast<std::size_t>(image->Width()) * static_cast<std::size_t>(image->Height()) ||
      (!alpha.empty() && alpha.size() != bytes.size()))
    return false;
  QOpenGLFunctions* gl = context_->Gl();
  // Errors left by earlier calls are drained first, so that the check after the upload reports
  // this upload only.
  while (gl->glGetError() != GL_NO_ERROR) {
  }
  const GLuint texture = NewTexture();
  // Rows are packed with no padding. At GL's default alignment of 4, a row of 5 one-byte pixels
  // would be read as 8 bytes, and the picture would shear.
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Luminance is in both ES 2 and the compatibility profile; it reads as (v, v, v, 1), and with
  // alpha as (v, v, v, a).
  if (alpha.empty()) {
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, image->Width(), image->Height(), 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, bytes.data());
  } else {
    std::vector<std::uint8_t> pairs(bytes.size() * 2);
    // Interleaves the two planes: weights 10, 20 with alphas 255, 0 become 10, 255, 20, 0.
    for (std::size_t i = 0; i < bytes.size(); ++i) pairs[2 * i] = bytes[i], pairs[2 * i + 1] = alpha[i];
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, image->Width(), image->Height(), 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, pairs.data());
  }
  if (gl->glGetError() != GL_NO_ERROR) {
    gl->glDeleteTextures(1, &texture);
    return false;
  }
  // Adopting only after the error check means a refused upload leaves the existing entry for this
  // image untouched.
  Adopt(image, texture);
  uploadedPixels_ += bytes.size();
  return true;
}

GLuint TextureCache::Texture(const ImagePtr& image) {
  if (!image || image->IsEmpty()) return 0;
  Purge();
  QOpenGLFunctions* gl = context_->Gl();
  auto it = entries_.find(image.get());
  // Same address, different picture: the old one died and a new one took its place.
  if (it != entries_.end() && it->second.image.lock() != image) {
    gl->glDeleteTextures(1, &it->second.texture);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    Entry e;
    e.image = image;
    e.texture = NewTexture();
    // A new entry has size 0 x 0, which never matches a non-empty image, so the branch below
    // uploads it whole.
    it = entries_.emplace(image.get(), e).first;
  }
  Entry& e = it->second;
  if (e.width != image->Width() || e.height != image->Height()) {
    Upload(e, *image, {0, 0, image->Width(), image->Height()});
  } else if (e.version != image->Version()) {
    // Must run before e.version moves on, since the rectangle is measured from the version the GPU
    // holds.
    const RectI changed = image->ChangedSince(e.version);
    if (!changed.IsEmpty()) Upload(e, *image, changed);
  }
  e.version = image->Version();
  return e.texture;
}

void TextureCache::Upload(Entry& e, const Image& image, const RectI& rect) {
  if (!image.HasPixels()) return;  // a picture that lives on the GPU only: nothing to send
  QOpenGLFunctions* gl = context_->Gl();
  gl->glBindTexture(GL_TEXTURE_2D, e.texture);
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A size mismatch reallocates the texture and sends every pixel, whatever rect says; otherwise
  // only rect is replaced.
  const Color32* pixels = image.Pixels32().data();
  if (e.width != image.Width() || e.height != image.Height()) {
    // Image rows run bottom-up like GL's: no flip.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    e.width = image.Width();
    e.height = image.Height();
  } else if (context_->HasUnpackRowLength()) {
    // Lets GL step over full image rows while reading a narrower block in place. In an image 100
    // wide, a rect at x 10, y 2 starts at pixel 2 * 100 + 10 = 210.
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, image.Width());
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels + static_cast<std::size_t>(rect.y) * image.Width() + rect.x);
    // This is context-wide state: left set, it would make later uploads read their rows at the
    // wrong stride.
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  } else {
    // Without row length support the block is copied out first, so that its rows lie next to each
    // other.
    const std::vector<Color32> block = image.GetPixels32(rect);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        block.data());
  }
  uploadedPixels_ += static_cast<std::uint64_t>(rect.width) * rect.height;
}

}  // namespace halvane
