#include "studios/photo_studio.h"

#include "platform/log.h"

namespace halvane {

PhotoStudio::PhotoStudio(MaterialPtr material, QObject* parent) : StudioObject(parent) {
  SetUpTwoLayers(kCanvasWidth, std::move(material));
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
