/*
 * Makes on the CPU the picture that a layer's shader would draw, and hands it over to be shown by
 * a pass-through material. CpuPreviewLayers::For is the way in for drawing: it looks in a cache
 * kept by layer index and on a change calls CpuLayerPicture, which picks a function by the
 * shader's path. That function reads the same material properties as the shader and runs a
 * reference function over the texels. A null picture at any stage means that the layer is drawn
 * with its own image and material.
 */
#include "render/cpu_preview.h"

#include <span>

#include "core/frame_reference.h"
#include "core/parallel_rows.h"
#include "core/rest_colour.h"
#include "core/selection_view.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "render/render_log.h"

namespace halvane {

namespace {

// A picture of the main texture's size whose pixel i is texel(main's pixel i, i), rows split
// across the worker threads.
template <typename F>
ImagePtr PerTexel(const Image& main, F texel) {
  // The texel function runs on several threads at once, so it may read what it captured but must
  // not change it. Each thread writes only the rows it was given.
  auto out = std::make_shared<Image>(main.Width(), main.Height(), main.Name());
  auto dst = out->WritePixels32();
  const auto& src = main.Pixels32();
  const std::size_t w = static_cast<std::size_t>(main.Width());
  ParallelRows(main.Height(), [&](int firstRow, int endRow) {
    for (std::size_t i = firstRow * w; i < endRow * w; ++i) dst[i] = texel(Color::From32(src[i]), i).To32();
  });
  out->Apply();
  return out;
}

// The cleaned mask's weights when the material reads them (its red, one a pixel of the main
// texture); empty when it does not. False when it does but they are not on the CPU.
// With `owners`, also its alpha: a scoped mask's owner of each pixel.
bool MaskWeights(const Material& m, std::string_view ready, std::string_view tex, const Image& main,
                 std::vector<std::uint8_t>& weights, std::vector<std::uint8_t>* owners = nullptr) {
  // Cleared first, because callers take an empty vector to mean that the material uses no mask.
  weights.clear();
  if (owners) owners->clear();
  if (m.GetInt(ready) != 1) return true;
  const ImagePtr mask = m.GetTexture(tex).image;
  // The weights are looked up by the main texture's pixel number, so a mask of another size would
  // put them on the wrong pixels.
  if (!mask || !mask->HasPixels() || mask->Width() != main.Width() || mask->Height() != main.Height()) return false;
  weights.reserve(mask->Pixels32().size());
  for (const Color32& p : mask->Pixels32()) weights.push_back(p.r);
  if (owners) {
    owners->reserve(mask->Pixels32().size());
    for (const Color32& p : mask->Pixels32()) owners->push_back(p.a);
  }
  return true;
}

ImagePtr SplashGreyLayer(const Material& m, const Image& main) {
  std::vector<std::uint8_t> mask;
  // Without the mask's pixels the result would differ from the shader's, so no picture is made.
  if (!MaskWeights(m, splash::kMaskReady, splash::kMaskTex, main, mask)) return nullptr;
  const std::vector<Color> filters = m.GetColorArray(splash::kColorFilters);
  const std::vector<float> spreads = m.GetFloatArray(splash::kColorSpreads);
  // The shortest of the three wins, so a count beyond the arrays cannot read past them: a count of
  // 5 with 8 filters and 3 spreads gives 3.
  const int count = std::min({m.GetInt(splash::kColorFilterCount), int(filters.size()), int(spreads.size())});
  // A mask carries graded weights, so having one selects the soft match whatever the property
  // says. Without one, -1 is passed as its weight below.
  const bool soft = m.GetInt(splash::kSoftMatch) == 1 || !mask.empty();
  const float keep = m.GetFloat(splash::kRestChroma);
  const bool selection = m.GetInt(kShowSelectionProperty) == 1;
  return PerTexel(main, [&](const Color& c, std::size_t i) {
    const Color grey = soft ? SplashSoftGreyTexel(c, filters, spreads, count,
                                                  mask.empty() ? -1.f : Color::FromByte(mask[i]), keep)
                            : SplashGreyTexel(c, filters, spreads, count, keep);
    // The grey layer's alpha is 1 less the colour's share.
    return selection ? SelectionTexel(c, 1.f - grey.a) : grey;
  });
}

ImagePtr SwapLayer(const Material& m, const Image& main) {
  std::vector<std::uint8_t> mask, owners;
  if (!MaskWeights(m, swap::kMaskReady, swap::kMaskTex, main, mask, &owners)) return nullptr;
  const std::vector<Color> filters = m.GetColorArray(swap::kColorFilters);
  const std::vector<Color> destinations = m.GetColorArray(swap::kColorDestinations);
  const std::vector<float> spreads = m.GetFloatArray(swap::kColorSpreads);
  const std::vector<float> onlyHere = m.GetFloatArray(swap::kFilterOnlyHere);
  // Limited by every array that goes with a filter, as in SplashGreyLayer. The only-here flags are
  // left out, since a missing flag just leaves the filter's scope as it was.
  const int count = std::min({m.GetInt(swap::kColorFilterCount), int(filters.size()), int(destinations.size()),
                             int(spreads.size())});
  SwapInputs in{FiltersFromShader(filters, spreads, destinations, count), m.GetInt(swap::kBlackAndWhiteMode) != 0,
                m.GetFloat(swap::kRestChroma)};
  for (std::size_t k = 0; k < in.filters.size() && k < onlyHere.size(); ++k)
    if (onlyHere[k] > 0.5f) in.filters[k].scope = FilterScope::OnlyHere;
  const bool soft = m.GetInt(swap::kSoftMatch) == 1 || !mask.empty();
  // The selection view needs only the kept share, so it returns before the paint grid is copied.
  if (m.GetInt(kShowSelectionProperty) == 1)
    return PerTexel(main, [&](const Color& c, std::size_t i) {
      return SelectionTexel(c, SwapKeptShare(c, in, soft, mask.empty() ? -1.f : Color::FromByte(mask[i])));
    });
  // The paint grid as the material holds it: its cells are the texture's pixels.
  PaintGrid paint;
  const ImagePtr cells = m.GetTexture(swap::kPaintTex).image;
  // Paint counts only together with a mask. If a condition fails the grid keeps its default state
  // and the rest of the layer is still drawn.
  if (!mask.empty() && m.GetFloat(swap::kPaintCell) > 0.f && cells && cells->HasPixels()) {
    paint.cell = int(m.GetFloat(swap::kPaintCell));
    paint.cols = cells->Width(), paint.rows = cells->Height();
    paint.cells = cells->Pixels32();
  }
  // At least 1, so that the division and remainder below are defined.
  const std::size_t width = std::size_t(std::max(main.Width(), 1));
  return PerTexel(main, [&](const Color& c, std::size_t i) {
    // A mask forces soft, so the hard match is reached only when there is no mask to apply.
    if (!soft) return SwapTexel(c, in);
    // The pixel number is split into column and row: with a width of 100, pixel 250 is column 50
    // of row 2. Transparent black stands for no paint.
    const Color local = paint.Empty() ? Color{0, 0, 0, 0} : PaintAt(paint, int(i % width), int(i / width));
    if (mask.empty()) return SwapSoftTexel(c, in, -1.f, local);
    // The owner is the mask's alpha byte as a whole number, with -1 for none.
    return SwapSoftTexel(c, in, Color::FromByte(mask[i]), local, i < owners.size() ? int(owners[i]) : -1);
  });
}

ImagePtr FrameLayer(const Material& m, const Image& main) {
  const TextureProperty t = m.GetTexture(frame::kFrameTex);
  // A frame picture without CPU pixels cannot be drawn here, while no frame picture at all is
  // passed on as a null pointer.
  if (t.image && !t.image->HasPixels()) return nullptr;
  // The inputs hold a bare pointer to the picture; t keeps it alive until FrameReference returns.
  FrameInputs in{t.image.get(), t.offset, t.scale, m.GetInt(frame::kSwapColorAreas) == 1, t.repeat};
  return std::make_shared<Image>(FrameReference(main, in));
}

ImagePtr ManualGreyLayer(const Material& m, const Image& main) {
  const float keep = m.GetFloat(splash::kRestChroma);
  // No filters or mask are read: the main texture's own alpha already says how much of each pixel
  // is greyed, so the selected share is 1 less that.
  if (m.GetInt(kShowSelectionProperty) == 1)
    return PerTexel(main, [](const Color& c, std::size_t) { return SelectionTexel(c, 1.f - c.a); });
  return PerTexel(main, [keep](const Color& c, std::size_t) { return RestColour(c, keep); });
}

}  // namespace

ImagePtr CpuLayerPicture(const Material& material, const Image& main) {
  if (!main.HasPixels() || main.IsEmpty()) return nullptr;
  const QString& shader = material.Shader();
  // The paths must match those the materials are created with, letter for letter; a shader not
  // listed gets no picture.
  if (shader == QLatin1String(":/shaders/splash_grey.frag")) return SplashGreyLayer(material, main);
  if (shader == QLatin1String(":/shaders/swap.frag")) return SwapLayer(material, main);
  if (shader == QLatin1String(":/shaders/frame.frag")) return FrameLayer(material, main);
  if (shader == QLatin1String(":/shaders/manual_grey.frag")) return ManualGreyLayer(material, main);
  return nullptr;
}

CpuPreviewLayers::Draw CpuPreviewLayers::For(int index, const StudioLayer& layer) {
  Draw own{layer.image, layer.material.get()};
  if (!layer.material) return own;
  const TextureProperty main = layer.material->GetTexture(Material::kMainTex);
  // The layer's own image goes before the one set in its material, as it does in Material::Bind.
  const ImagePtr& image = layer.image ? layer.image : main.image;
  if (!image) return own;
  // Slots go by layer index, which must not be negative. The vector grows before the reference
  // into it is taken.
  if (cached_.size() <= static_cast<std::size_t>(index)) cached_.resize(static_cast<std::size_t>(index) + 1);
  Cached& c = cached_[static_cast<std::size_t>(index)];
  // The image is compared apart from the material, whose version does not cover a picture that the
  // layer supplies itself.
  if (c.material != layer.material.get() || c.materialVersion != layer.material->Version() || c.image != image.get() ||
      c.imageVersion != image->Version()) {
    // A null picture is stored too, so a layer that cannot be made here is neither tried nor
    // warned about again until something changes.
    c = {layer.material.get(), layer.material->Version(), image.get(), image->Version(),
         CpuLayerPicture(*layer.material, *image)};
    if (!c.picture && layer.material->Shader() != QLatin1String(":/shaders/passthrough.frag"))
      qCWarning(lcRender).noquote() << "No CPU preview of" << layer.material->Shader()
                                    << "(a picture it reads is on the GPU only): drawn by its shader";
  }
  if (!c.picture) return own;
  // One material for each blend, as the blend is given at construction. Layers of the same blend
  // share it and each call overwrites its layout, so a Draw has to be used before the next call.
  std::shared_ptr<Material>& through = layer.material->GetBlend() == Material::Blend::Alpha ? alpha_ : opaque_;
  if (!through)
    through = std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag"), layer.material->GetBlend());
  // The twin's picture is texel for texel the main texture's: it is laid out as that was.
  through->SetTextureOffset(Material::kMainTex, main.offset);
  through->SetTextureScale(Material::kMainTex, main.scale);
  through->SetTextureRepeat(Material::kMainTex, main.repeat);
  through->SetTextureNearest(Material::kMainTex, main.nearest);
  // The picture travels beside the material and not in it, to be passed to Bind as the main
  // texture.
  return {c.picture, through.get()};
}

}  // namespace halvane
