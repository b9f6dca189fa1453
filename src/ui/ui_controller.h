#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "ui/overlays/ui_alerts.h"
#include "ui/overlays/ui_blocker.h"
#include "ui/overlays/ui_info.h"
#include "ui/overlays/ui_loading.h"
#include "ui/splash/ui_studio_splash.h"
#include "ui/frame/ui_studio_frame.h"
#include "ui/manual/ui_studio_manual.h"
#include "ui/publish/ui_studio_publish.h"
#include "ui/start/ui_photo_picker.h"
#include "ui/start/ui_studio_start.h"
#include "ui/overlays/ui_camera_capture.h"
#include "ui/overlays/ui_file_picker.h"
#include "ui/publish/ui_share_panel.h"
#include "ui/swap/ui_studio_swap.h"
#include "ui/overlays/ui_top_bar.h"
#include "ui/screen_links.h"

namespace halvane {

// The screen registry: every screen and shared overlay, made here. Each is handed the links of the
// app (the flow, the studios and this registry) by the composition root.
class UIController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::UIStudioStart* uiStudioStart MEMBER uiStudioStart CONSTANT)
  Q_PROPERTY(halvane::UIStudioSplash* uiStudio MEMBER uiStudio CONSTANT)
  Q_PROPERTY(halvane::UIStudioSwap* uiStudioSwap MEMBER uiStudioSwap CONSTANT)
  Q_PROPERTY(halvane::UIStudioFrame* uiStudioFrame MEMBER uiStudioFrame CONSTANT)
  Q_PROPERTY(halvane::UIStudioManual* uiStudioManual MEMBER uiStudioManual CONSTANT)
  Q_PROPERTY(halvane::UIStudioPublish* uiStudioPublish MEMBER uiStudioPublish CONSTANT)
  Q_PROPERTY(halvane::UITopBar* uiTopBar MEMBER uiTopBar CONSTANT)
  Q_PROPERTY(halvane::UIAlerts* uiAlerts MEMBER uiAlerts CONSTANT)
  Q_PROPERTY(halvane::UIInfo* uiInfo MEMBER uiInfo CONSTANT)
  Q_PROPERTY(halvane::UILoading* loading MEMBER loading CONSTANT)
  Q_PROPERTY(halvane::UIBlocker* blocker MEMBER blocker CONSTANT)
  Q_PROPERTY(halvane::UISharePanel* sharePanel MEMBER sharePanel CONSTANT)
  Q_PROPERTY(halvane::UIFilePicker* filePicker MEMBER filePicker CONSTANT)
  Q_PROPERTY(halvane::UIPhotoPicker* photoPicker MEMBER photoPicker CONSTANT)
  Q_PROPERTY(halvane::UICameraCapture* cameraCapture MEMBER cameraCapture CONSTANT)
 public:
  explicit UIController(const ScreenLinks& links, QObject* parent = nullptr);
  ~UIController() override;

  // Initialises the screens, then the overlays, and hides the loading overlay and the blocker.
  void Init();

  // The back key closes the topmost open layer first: the confirmation dialog, the file dialog, the
  // photo picker (its folder list first), the camera, the share sheet, the info panel, then the swap screen's color picker. True when a layer
  // took the key (the loading overlay takes it and stays, since the work under it cannot be
  // cancelled); false when none is open and the flow's own back rule applies.
  bool CloseTopLayer();

  UIStudioStart* uiStudioStart;
  UIStudioSplash* uiStudio;
  UIStudioSwap* uiStudioSwap;
  UIStudioFrame* uiStudioFrame;
  UIStudioManual* uiStudioManual;
  UIStudioPublish* uiStudioPublish;
  UITopBar* uiTopBar;
  UIAlerts* uiAlerts;
  UIInfo* uiInfo;
  UILoading* loading;
  UIBlocker* blocker;
  // The desktop's share sheet.
  UISharePanel* sharePanel;
  // The system's file dialog for one photo ("Browse files…").
  UIFilePicker* filePicker;
  // The photo picker of the app's own: the gallery's photos as a grid.
  UIPhotoPicker* photoPicker;
  // The desktop's capture view.
  UICameraCapture* cameraCapture;
};

}  // namespace halvane
