#pragma once

#include <QPointer>

#include "platform/gallery_service.h"
#include "render/raw_image_view.h"
#include "ui/edit/photo_viewport.h"
#include "ui/scene_object.h"
#include "ui/widgets/button.h"
#include "ui/widgets/label.h"
#include "ui/widgets/panel.h"
#include "ui/screen_links.h"

namespace halvane {

// The "Publish" screen: the finished picture; save it with or without the logo, then share it;
// "Exit" leads back to the start screen, asking first when nothing was saved or shared.
class UIStudioPublish : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Panel* removeLogoPanel MEMBER removeLogoPanel CONSTANT)
  Q_PROPERTY(halvane::Button* removeLogoButton MEMBER removeLogoButton CONSTANT)
  Q_PROPERTY(halvane::Button* removeLogoCancel MEMBER removeLogoCancel CONSTANT)
  Q_PROPERTY(halvane::Panel* sharePanel MEMBER sharePanel CONSTANT)
  Q_PROPERTY(halvane::Button* instagramButton MEMBER instagramButton CONSTANT)
  Q_PROPERTY(halvane::Label* infoText MEMBER infoText CONSTANT)
  Q_PROPERTY(halvane::Button* infoButton MEMBER infoButton CONSTANT)
  // True from a save's start until its outcome is known.
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  // The picture's height over its width (0 while there is none), for the scene's layout.
  Q_PROPERTY(double photoAspect READ photoAspect NOTIFY photoAspectChanged)
  const ScreenLinks& links_;
 public:
  explicit UIStudioPublish(const ScreenLinks& links, QObject* parent = nullptr);

  void Init();
  void Show();
  void Hide();
  void OnBack();
  void OnNext();
  void ShowRemoveLogoPanel();
  void ShowSharePanel();
  void OnButtonRemoveLogo();
  void OnButtonRemoveCancel();
  void OnButtonInstagram();
  void OnInfoButton();

  void SetView(RawImageView* view);
  RawImageView* View() const { return imageRender; }
  bool SavedOrPublished() const { return savedOrPublished; }
  bool saving() const { return saving_; }
  double photoAspect() const {
    return viewport_->PhotoWidth() > 0 ? double(viewport_->PhotoHeight()) / viewport_->PhotoWidth() : 0.0;
  }
  // The plain reason a save failed, as the dialog says it.
  static QString SaveFailureMessage(const GallerySaveResult& result);
  // What the info overlay says when the save's picture could not be rendered (nothing was saved).
  static QString RenderFailureMessage(const QString& reason);

  Panel* const removeLogoPanel;
  Button* const removeLogoButton;
  Button* const removeLogoCancel;
  Panel* const sharePanel;
  Button* const instagramButton;
  Label* const infoText;
  Button* const infoButton;

 signals:
  void savingChanged();
  void photoAspectChanged();

 private:
  // The publish studio's picture in the view, sized to fit; an empty view when there is none.
  void PlacePicture(const RenderTargetPtr& target);
  Routine SaveAsync();
  // Hands the picture, at its full size, to the share sheet.
  void Share();
  void SetSaving(bool on);

  QPointer<RawImageView> imageRender;
  QMetaObject::Connection rendered_;
  // Fits the picture into the room the scene gives it.
  PhotoViewport* const viewport_ = new PhotoViewport(this);
  bool savedOrPublished = false;
  bool saving_ = false;
  bool loadingShown_ = false;  // the loading overlay is up for a save's render
};

}  // namespace halvane
