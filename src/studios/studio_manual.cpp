#include "studios/studio_manual.h"

#include <cmath>

#include "platform/log.h"
#include "studios/studio.h"

namespace halvane {

StudioManual::StudioManual(QObject* parent) : StudioObject(parent) {
  instance = this;
  SetUpTwoLayers(kCanvasWidth,
                 std::make_shared<Material>(QStringLiteral(":/shaders/manual_grey.frag"), Material::Blend::Alpha));
}

StudioManual::~StudioManual() {
  if (instance == this) instance = nullptr;
}

void StudioManual::StartPhoto() {
  lastMoveUndo = {};
  Studio* splash = Studio::instance;
  const ImagePtr photo = splash ? splash->GetOriginalTexture() : nullptr;
  const ImagePtr grey = splash ? splash->GetBlackTextureCopy() : nullptr;
  if (!photo || !grey) {
    qCWarning(lcStudio) << "StudioManual: no photo in the splash studio";
    return;
  }
  blackTexture = grey;
  Canvas().SetImage(kColourLayer, photo);
  Canvas().SetImage(kGreyLayer, blackTexture);
  realTexture = FitCanvasToPicture(photo->Width(), photo->Height(), kCanvasWidth, {kColourLayer, kGreyLayer});
  _allTexturePixels = blackTexture->Pixels32();
  _pixelsHelper.assign(_allTexturePixels.size(), Color32{});
  SetActive(true);
}

void StudioManual::ChangeVisibility(bool erase, int cursorSize, int posx, int posy, bool isFirstPoint) {
  if (!blackTexture) return;
  const float fx = float(posx), fy = float(posy);
  // A jump of more than 200 pixels is a stray touch, not a stroke.
  if (!isFirstPoint && (std::fabs(lastPoint.x - fx) > 200.f || std::fabs(lastPoint.y - fy) > 200.f)) return;
  lastPoint = {fx, fy};
  const int W = blackTexture->Width(), H = blackTexture->Height();
  if (posx < 0 || posy < 0 || posx > W || posy > H) return;

  const int d = cursorSize;
  const int c = d / 2;
  const int x0 = posx - c, y0 = posy - c;
  const bool inside = x0 >= 1 && y0 >= 1 && posx + c <= W - 1 && posy + c <= H - 1;
  const std::uint8_t t = erase ? 0 : 255;
  const int count = d > 0 ? d * d : 0;
  for (int i = 0; i < count; ++i) {
    const int f = i % d, h = i / d;
    const int x = x0 + f, y = y0 + h;
    // The brush never touches column 0 or row 0.
    if (!inside && (x < 1 || x > W - 1 || y < 1 || y > H - 1)) continue;
    Color32& p = _allTexturePixels[static_cast<std::size_t>(y) * W + x];
    if ((f - c) * (f - c) + (h - c) * (h - c) <= c * c && p.a != t) {
      lastMoveUndo.push_back({x, y, p});
      p.a = t;
      if (!inside) blackTexture->SetPixel32(x, y, p);
    }
    if (inside) _pixelsHelper[static_cast<std::size_t>(i)] = p;
  }
  if (inside && count > 0)
    blackTexture->SetPixels32(RectI{x0, y0, d, d}, std::span<const Color32>(_pixelsHelper.data(), count));
  blackTexture->Apply();
}

void StudioManual::UndoLastMove() {
  if (lastMoveUndo.empty() || !blackTexture) return;
  const int W = blackTexture->Width();
  // Every recorded pixel goes back, greys, black and white included: undo takes back the whole stroke.
  for (const UndoMove& m : lastMoveUndo) _allTexturePixels[static_cast<std::size_t>(m.y) * W + m.x] = m.c;
  blackTexture->SetPixels32(_allTexturePixels);
  blackTexture->Apply();
  ClearUndo();
}


}  // namespace halvane
