#pragma once

#include <QString>

#include "platform/background_task.h"
#include "platform/image_load_result.h"
#include "ui/scene_object.h"
#include "ui/widgets/button.h"
#include "ui/widgets/label.h"
#include "ui/widgets/panel.h"
#include "ui/screen_links.h"

namespace halvane {

class ICameraService;

// What the info overlay tells the user when a photo could not be opened.
QString LoadFailureMessage(ImageLoadFailure failure);

// The start section: the three mode buttons, the select-photo panel with camera and gallery intake,
// the version, help and the social links.
class UIStudioStart_Start : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Button* editModeSplashButton MEMBER editModeSplashButton CONSTANT)
  Q_PROPERTY(halvane::Button* editModeSwapButton MEMBER editModeSwapButton CONSTANT)
  Q_PROPERTY(halvane::Button* editModeFrameButton MEMBER editModeFrameButton CONSTANT)
  Q_PROPERTY(halvane::Panel* selectPhotoPanel MEMBER selectPhotoPanel CONSTANT)
  Q_PROPERTY(halvane::Button* selectPhotoPanel_CloseButton MEMBER selectPhotoPanel_CloseButton CONSTANT)
  Q_PROPERTY(halvane::Button* takePhotoButton MEMBER takePhotoButton CONSTANT)
  Q_PROPERTY(halvane::Button* pickGalleryButton MEMBER pickGalleryButton CONSTANT)
  Q_PROPERTY(halvane::Label* infoText MEMBER infoText CONSTANT)
  Q_PROPERTY(halvane::Button* infoButton MEMBER infoButton CONSTANT)
  Q_PROPERTY(halvane::Button* facebookButton MEMBER facebookButton CONSTANT)
  Q_PROPERTY(halvane::Button* instagramButton MEMBER instagramButton CONSTANT)
  Q_PROPERTY(halvane::Label* versionText MEMBER versionText CONSTANT)
  const ScreenLinks& links_;
 public:
  explicit UIStudioStart_Start(const ScreenLinks& links, QObject* parent = nullptr);

  void Init();
  void Show();
  void Hide();
  void OnEditModeSplash();
  void OnEditModeSwap();
  void OnEditModeFrame();
  void OnCloseSelectPhoto() { selectPhotoPanel->SetActive(false); }
  void OnTakePhoto();
  void TakePhoto();
  void OnPickGallery();
  void PickImage();
  void OnInfoButton();
  void OnFacebookButton();
  void OnInstagramButton();

  // A file dropped on the window while the select-photo panel is open: taken as a gallery pick.
  Q_INVOKABLE void onPhotoDropped(const QUrl& file);
  // The photo given on the command line: the first mode chosen starts with it, without the panel.
  void SetStartupPhoto(const QString& path) { startupPhoto_ = path; }

  // The intake's end, for both services: the picked or taken file's path, empty on a cancel.
  // The photo decodes on a worker under the loading overlay; the edit begins when it lands, and a
  // newer path supersedes one still decoding. True when a decode began. A photo that cannot be
  // read shows the intake's message, brings the overlay down, and with panelOnFailure opens the
  // select-photo panel to pick another.
  bool OnPhotoPath(const QString& path, bool panelOnFailure = false);
  // True while a photo decodes.
  bool IsLoadingPhoto() const { return photoLoad_.Busy(); }
  // Drops the photo decoding (a back key during the wait) and brings the overlay down.
  void CancelPhotoLoad();

  Button* const editModeSplashButton;
  Button* const editModeSwapButton;
  Button* const editModeFrameButton;
  Panel* const selectPhotoPanel;
  Button* const selectPhotoPanel_CloseButton;
  Button* const takePhotoButton;
  Button* const pickGalleryButton;
  Label* const infoText;
  Button* const infoButton;
  Button* const facebookButton;
  Button* const instagramButton;
  Label* const versionText;

 private:
  // A question for the user, answered through `callback`.
  void Message(const QString& text, std::function<void(bool)> callback);
  // Shows `text` in the info panel, for a failure the user should hear about.
  void ShowInfo(const QString& text);
  void ChooseMode(int mode);
  void OnPhotoLoaded(const QString& path, const ImageLoadResult& loaded, bool panelOnFailure);
  QString startupPhoto_;
  BackgroundTask photoLoad_;
};

}  // namespace halvane
