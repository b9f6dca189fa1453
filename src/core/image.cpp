/*
 * Stores a picture's pixels together with a ring of changed rectangles, from which a holder of an
 * older version learns what to refresh. The writers widen `pending_`, `Apply` files it under the
 * next version number, and `ChangedSince` unites the filed rectangles. Writers leave publishing to
 * the caller, while the constructor, the factories and `Copy` publish their own first state.
 * Pixels may be absent although the size is set, so block and single-pixel access checks
 * `HasPixels` before indexing.
 */
#include "core/image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "core/parallel_rows.h"

namespace halvane {

namespace {

// A full-size picture's first touch is tens of thousands of page faults, each zeroing a page: taken
// on all cores before the vector's own zero-fill, which then finds its pages in place.
std::vector<Color32> NewPixels(std::size_t count) {
  std::vector<Color32> pixels;
#ifdef MADV_POPULATE_WRITE
  constexpr std::size_t kPiece = std::size_t(4) << 20;  // bytes a task
  const std::size_t bytes = count * sizeof(Color32);
  // The extra pass starts at four pieces, 16 MiB, which a 2048 x 2048 picture of four-byte pixels
  // just reaches.
  if (bytes >= 4 * kPiece) {
    // Reserving fixes the buffer's address without constructing elements, so the `resize` below
    // fills these same pages and does not reallocate.
    pixels.reserve(count);
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.data());
    // The range is rounded inwards to whole pages, as `madvise` needs an aligned start. With
    // 4096-byte pages, a buffer starting at 5000 gives `first` = 8192; the partial pages at both
    // ends are left to the zero-fill.
    const std::uintptr_t first = (start + std::uintptr_t(page) - 1) & ~std::uintptr_t(page - 1);
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t(page - 1);
    if (page > 0 && end > first) {
      const int pieces = int((end - first + kPiece - 1) / kPiece);
      // Where the system cannot (an older kernel), the zero-fill faults the pages in as before.
      ParallelRows(pieces, [&](int a, int b) {
        const std::uintptr_t from = first + std::uintptr_t(a) * kPiece;
        const std::uintptr_t to = std::min(end, first + std::uintptr_t(b) * kPiece);
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
      }, 1);
    }
  }
#endif
  pixels.resize(count);
  return pixels;
}

}  // namespace

// `width_` and `height_` are declared before `pixels_`, so the allocation already sees the clamped
// sizes: a negative side gives an empty picture.
Image::Image(int width, int height, std::string name)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), name_(std::move(name)),
      pixels_(NewPixels(static_cast<std::size_t>(width_) * height_)) {
  // A new image has never been uploaded: its first version is the whole picture.
  pending_ = {0, 0, width_, height_};
  Apply();
}

// On a mismatch the caller's vector is left untouched, since the move comes after the check. The 0
// x 0 construction has already taken version 1, so the real picture is published as version 2.
std::shared_ptr<Image> Image::FromPixels(int width, int height, std::vector<Color32>&& pixels, std::string name) {
  if (width < 0 || height < 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return nullptr;
  auto image = std::make_shared<Image>(0, 0, std::move(name));
  image->width_ = width;
  image->height_ = height;
  image->pixels_ = std::move(pixels);
  image->pending_ = {0, 0, width, height};
  image->Apply();
  return image;
}

std::vector<Color> Image::GetPixels() const {
  std::vector<Color> out(pixels_.size());
  std::transform(pixels_.begin(), pixels_.end(), out.begin(), Color::From32);
  return out;
}

bool Image::SetPixels32(std::span<const Color32> pixels) {
  if (pixels.size() != pixels_.size()) return false;
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  MarkWritten({0, 0, width_, height_});
  return true;
}

bool Image::SetPixels(std::span<const Color> pixels) {
  if (pixels.size() != pixels_.size()) return false;
  std::transform(pixels.begin(), pixels.end(), pixels_.begin(), [](const Color& c) { return c.To32(); });
  MarkWritten({0, 0, width_, height_});
  return true;
}

static bool Inside(const RectI& b, int w, int h) {
  return !b.IsEmpty() && b.x >= 0 && b.y >= 0 && b.Right() <= w && b.Top() <= h;
}

std::vector<Color32> Image::GetPixels32(const RectI& block) const {
  if (!Inside(block, width_, height_) || !HasPixels()) return {};
  std::vector<Color32> out(static_cast<std::size_t>(block.width) * block.height);
  for (int row = 0; row < block.height; ++row) {
    const auto* src = &pixels_[static_cast<std::size_t>(block.y + row) * width_ + block.x];
    std::copy(src, src + block.width, out.begin() + static_cast<std::ptrdiff_t>(row) * block.width);
  }
  return out;
}

// Everything is checked before the first row is written, so a refused block changes nothing.
// Unlike the whole-array overload, a span longer than the block is accepted and its tail ignored.
bool Image::SetPixels32(const RectI& block, std::span<const Color32> pixels) {
  if (!Inside(block, width_, height_) || !HasPixels() ||
      pixels.size() < static_cast<std::size_t>(block.width) * block.height)
    return false;
  for (int row = 0; row < block.height; ++row) {
    const auto* src = pixels.data() + static_cast<std::ptrdiff_t>(row) * block.width;
    std::copy(src, src + block.width, &pixels_[static_cast<std::size_t>(block.y + row) * width_ + block.x]);
  }
  MarkWritten(block);
  return true;
}

Color32 Image::GetPixel32(int x, int y) const {
  // An empty image must leave here, because `std::clamp` with an upper bound of -1 below its lower
  // bound 0 is undefined.
  if (IsEmpty() || !HasPixels()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Image::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !HasPixels()) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
  MarkWritten({x, y, 1, 1});
}

// An `Apply` with no writes before it still takes a new version, with an empty rectangle.
void Image::Apply() {
  ++version_;
  history_[version_ % kHistory] = pending_;
  pending_ = {};
}

RectI Image::ChangedSince(std::uint64_t version) const {
  if (version >= version_) return {};
  // With version 10 held and 12 current, the loop below unites slots 11 and 12. At a gap of 63 it
  // still reads 63 distinct slots; from 64 on the whole image is returned.
  if (version_ - version >= kHistory) return {0, 0, width_, height_};
  RectI changed;
  for (std::uint64_t v = version + 1; v <= version_; ++v) changed = changed.United(history_[v % kHistory]);
  return changed;
}

// Writes not yet applied to the source are in the copied pixels too, so they are published with
// the copy. Its version number continues from the source's.
std::shared_ptr<Image> Image::Copy() const {
  auto copy = std::make_shared<Image>(*this);
  // The copy is a new picture to the GPU: its first version is all of it.
  copy->pending_ = {0, 0, width_, height_};
  copy->Apply();
  return copy;
}

std::shared_ptr<Image> Image::WithoutPixels(int width, int height, std::string name) {
  auto image = std::make_shared<Image>(0, 0, std::move(name));
  image->width_ = std::max(width, 0);
  image->height_ = std::max(height, 0);
  image->Apply();
  return image;
}

void Image::DropPixels() {
  // Swapping with a temporary releases the memory, where `clear` would keep the capacity.
  std::vector<Color32>().swap(pixels_);
  pending_ = {};
}

}  // namespace halvane
