/*
 * Builds the screens and overlays with this object as parent, gives them their starting state and
 * offers the back key to the open layers. CloseTopLayer asks the overlays themselves, so no list
 * of open layers is kept here.
 */
#include "ui/ui_controller.h"

namespace halvane {

UIController::UIController(const ScreenLinks& links, QObject* parent)
    : QObject(parent),
      uiStudioStart(new UIStudioStart(links, this)),
      uiStudio(new UIStudioSplash(links, this)),
      uiStudioSwap(new UIStudioSwap(links, this)),
      uiStudioFrame(new UIStudioFrame(links, this)),
      uiStudioManual(new UIStudioManual(links, this)),
      uiStudioPublish(new UIStudioPublish(links, this)),
      uiTopBar(new UITopBar(this)),
      uiAlerts(new UIAlerts(this)),
      uiInfo(new UIInfo(links.services.app, this)),
      loading(new UILoading(this)),
      blocker(new UIBlocker(this)),
      sharePanel(new UISharePanel(links, this)),
      filePicker(new UIFilePicker(this)),
      photoPicker(new UIPhotoPicker(links, this)),
      cameraCapture(new UICameraCapture(links, this)) {}

UIController::~UIController() = default;

void UIController::Init() {
  uiStudioStart->Init();
  uiStudio->Init();
  uiStudioSwap->Init();
  uiStudioFrame->Init();
  uiStudioManual->Init();
  uiStudioPublish->Init();
  uiTopBar->Init();
  uiAlerts->Init();
  uiInfo->Init();
  loading->Hide();
  blocker->Hide();
}

// The order of the checks is the closing order, and the first match returns: with the info panel
// and the color picker both open, one call cancels the panel and leaves the picker.
bool UIController::CloseTopLayer() {
  if (loading->active()) return true;
  if (uiAlerts->CloseTop()) return true;
  if (filePicker->IsOpen()) {
    filePicker->Close();
    return true;
  }
  if (photoPicker->CloseTop()) return true;
  if (cameraCapture->active()) {
    cameraCapture->cancelled();
    return true;
  }
  if (sharePanel->CloseTop()) return true;
  if (uiInfo->active()) {
    uiInfo->OnCancel();
    return true;
  }
  // Both flags count: a picker left open on a hidden swap screen must not take the key.
  if (uiStudioSwap->active() && uiStudioSwap->panelColorPicker->active()) {
    uiStudioSwap->CloseColorPicker();
    return true;
  }
  return false;
}

}  // namespace halvane
