#include "studios/photo_studio.h"

#include <QPointer>

#include "platform/log.h"

namespace halvane {

PhotoStudio::PhotoStudio(MaterialPtr material, QObject* parent) : StudioObject(parent) {
  SetUpTwoLayers(kCanvasWidth, std::move(material));
}

void PhotoStudio::ApplyColorsOnTexture() {
  if (!blackTexture) return;
  bake_.Cancel();
  Baker()(blackTexture->WritePixels32(), blackTexture->Width(), blackTexture->Height(), _lastRemoveColors);
  blackTexture->Apply();
}

void PhotoStudio::ApplyColorsOnTextureAsync() {
  if (!blackTexture) return;
  // The worker gets its own copies: the pixels, and the filters, which the screens may change.
  ColorPackList filters;
  for (const ColorPackPtr& c : _lastRemoveColors)
    if (c) filters.push_back(std::make_shared<ColorPack>(*c));
  // The buffer is reused unless a dropped bake still holds it.
  if (!bakeBuffer_ || bakeBuffer_.use_count() > 1) bakeBuffer_ = std::make_shared<std::vector<Color32>>();
  const std::vector<Color32>& from = blackTexture->Pixels32();
  bakeBuffer_->assign(from.begin(), from.end());
  const int w = blackTexture->Width(), h = blackTexture->Height();
  std::shared_ptr<std::vector<Color32>> buffer = bakeBuffer_;
  const ImagePtr target = blackTexture;
  QPointer<PhotoStudio> self(this);
  bake_.Run(
      [bake = Baker(), buffer, w, h, filters] {
        bake(*buffer, w, h, filters);
        return true;
      },
      [self, buffer, target](bool) {
        if (!self || self->blackTexture != target) return;  // a new photo came in since
        target->SetPixels32(*buffer);
        target->Apply();
      },
      [] { qCWarning(lcStudio) << "The bake failed; the working image stays as it was"; });
}

bool PhotoStudio::StartOnHeldPhoto() {
  const ImagePtr photo = HeldPhotoOrBuiltIn();
  if (!photo || photo->IsEmpty()) {
    qCWarning(lcStudio) << metaObject()->className() << ": no photo to start from";
    return false;
  }
  initialPhoto = photo;
  originalTextureName = QString::fromStdString(photo->Name());
  blackTexture = std::make_shared<Image>(photo->Width(), photo->Height(), photo->Name());
  blackTexture->SetPixels32(photo->Pixels32());
  blackTexture->Apply();
  Canvas().SetImage(kColourLayer, initialPhoto);
  Canvas().SetImage(kGreyLayer, blackTexture);
  realTexture = FitCanvasToPicture(photo->Width(), photo->Height(), kCanvasWidth, {kColourLayer, kGreyLayer});
  return true;
}

}  // namespace halvane
