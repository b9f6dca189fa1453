#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/vec2.h"

namespace halvane {

// A CPU picture: RGBA8 pixels, row 0 at the bottom, pixel (x, y) at index y * width + x.
// Writes change the CPU pixels only; Apply() publishes them, and the GPU layer then uploads
// just the rectangle that changed since the version it holds.
class Image {
 public:
  Image() = default;
  Image(int width, int height, std::string name = {});
  // A picture of `pixels` (width * height of them, row 0 at the bottom), taken without a copy; null
  // when the count does not match the size.
  static std::shared_ptr<Image> FromPixels(int width, int height, std::vector<Color32>&& pixels,
                                           std::string name = {});
  // A picture of a size whose pixels live on the GPU only (a render's result handed to a texture):
  // no CPU pixels, as after DropPixels.
  static std::shared_ptr<Image> WithoutPixels(int width, int height, std::string name = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Whole array.
  const std::vector<Color32>& Pixels32() const { return pixels_; }
  std::vector<Color> GetPixels() const;
  // Sizes that do not match the image are ignored (returns false) rather than half-written.
  bool SetPixels32(std::span<const Color32> pixels);
  bool SetPixels(std::span<const Color> pixels);

  // Direct writes for whole-picture passes (bakes, read-back); marks the whole image written.
  std::span<Color32> WritePixels32() {
    MarkWritten({0, 0, width_, height_});
    return pixels_;
  }

  // In-place writes whose rectangle the writer learns as it goes (a brush stamp): it names the
  // rectangle with MarkWritten before Apply, so only that part is uploaded again.
  std::span<Color32> PixelsInPlace() { return pixels_; }
  void MarkWritten(const RectI& r) { pending_ = pending_.United(r); }

  // Rectangular block, row by row from the bottom; the block must lie inside the image.
  std::vector<Color32> GetPixels32(const RectI& block) const;
  bool SetPixels32(const RectI& block, std::span<const Color32> pixels);

  // Single pixel; reads outside the image clamp to the edge, writes outside it are ignored.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return Color::From32(GetPixel32(x, y)); }
  void SetPixel32(int x, int y, Color32 c);

  // Runs f(Color32&) over every pixel, then marks the whole image written.
  template <typename F>
  void ForEachPixel(F&& f) {
    for (auto& p : pixels_) f(p);
    MarkWritten({0, 0, width_, height_});
  }

  // Publishes the writes since the last Apply as a new version.
  void Apply();
  std::uint64_t Version() const { return version_; }
  // The rectangle changed by the applies after `version`; the whole image when that is too old to know.
  RectI ChangedSince(std::uint64_t version) const;

  std::shared_ptr<Image> Copy() const;

  // Lets go of the CPU pixels once the GPU holds the picture and nothing reads them again (a mask
  // only a shader reads): the size and version stay, reads then give nothing and writes do nothing.
  void DropPixels();
  bool HasPixels() const { return pixels_.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::string name_;
  std::vector<Color32> pixels_;
  RectI pending_;
  std::uint64_t version_ = 0;
  // Changed rectangle of each recent version, indexed by version % size.
  static constexpr std::size_t kHistory = 64;
  std::array<RectI, kHistory> history_{};
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace halvane
