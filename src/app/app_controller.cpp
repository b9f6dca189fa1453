#include "app/app_controller.h"

#include <optional>

#include "ui/settings_manager.h"
#include "platform/app_services.h"
#include "platform/frame_clock.h"
#include "platform/gallery_service.h"
#include "platform/originals_store.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/services.h"
#include "studios/mode_table.h"
#include "studios/studio_splash.h"
#include "studios/studio_manual.h"
#include "studios/studio_publish.h"
#include "ui/ui_controller.h"

namespace halvane {

AppController::AppController(const ScreenLinks& links, QObject* parent)
    : QObject(parent), RoutineOwner(links.services.clock), links_(links), clock_(links.services.clock) {
  if (links.services.app) links.services.app->SetTargetFrameRate(30);
  if (links.services.input) links.services.input->SetBackKeyListener([this] { OnEscape(); });
}

AppController::~AppController() {
  StopAllRoutines();
  if (links_.services.input) links_.services.input->SetBackKeyListener({});
}

void AppController::Start() {
  links_.settings->Init();
  links_.splash->Init();
  links_.manual->End();
  links_.publish->End();
  links_.ui->Init();
  links_.ui->uiStudioStart->Show();
  SweepOriginals();
}

void AppController::SweepOriginals() {
  OriginalsStore* originals = links_.services.originals;
  IGalleryService* gallery = links_.services.gallery;
  if (!originals || !gallery || gallery->CheckPermission(GalleryAccess::Read) != PermissionState::Granted) return;
  // Only the album's own pictures refer to originals; one kept after this began belongs to a save.
  const std::vector<GalleryPicture> album = gallery->ListAlbum(QString::fromLatin1(StudioPublish::kAlbum));
  std::vector<QString> paths;
  paths.reserve(album.size());
  for (const GalleryPicture& p : album) paths.push_back(p.path);
  const QDateTime began = QDateTime::currentDateTimeUtc();
  sweep_.Run(
      [originals, paths = std::move(paths), began] {
        const std::optional<QSet<QString>> referenced = OriginalsReferencedBy(paths);
        return referenced ? originals->RemoveUnreferenced(*referenced, began) : 0;
      },
      [](int) {});
}

const ModeRow* AppController::Mode() const {
  const ModeRow* row = links_.modes ? links_.modes->Find(_editMode) : nullptr;
  if (!row) qCWarning(lcUi) << "AppController: no edit mode" << int(_editMode) << "in the table";
  return row;
}

void AppController::Next() { StartRoutine(NextRoutine(), "NextRoutine"); }
void AppController::Back() { StartRoutine(BackRoutine(), "BackRoutine"); }

bool AppController::HasEditToLose() const {
  if (_appState != AppState::Studio) return false;
  const ModeRow* row = links_.modes ? links_.modes->Find(_editMode) : nullptr;
  return row && row->unit && row->unit->HasEditToLose();
}

void AppController::GoBack() {
  if (!HasEditToLose()) {
    Back();
    return;
  }
  links_.ui->uiAlerts->ShowConfirmation(
      tr("Discard your edit?"),
      [this](bool yes) {
        if (yes) Back();
      },
      true);
}

bool AppController::CleanEdges() const {
  return links_.settings->IsOn(SettingsManager::SettingType::CleanEdges, true);
}

int AppController::SaveMaxSide() const {
  return links_.settings->GetSetting(SettingsManager::SettingType::SaveAt1920) != 0
             ? SettingsManager::kSaveCappedSide
             : 0;
}

bool AppController::KeepOriginals() const {
  return links_.settings->IsOn(SettingsManager::SettingType::KeepOriginals, true);
}

bool AppController::KeepLocation() const {
  return links_.settings->GetSetting(SettingsManager::SettingType::KeepLocation) != 0;
}

bool AppController::HasRatedApp() const {
  IPreferenceStore* preferences = links_.services.preferences;
  return preferences && preferences->GetInt(kHasRatedAppKey, 0) == 1;
}

void AppController::SetHasRatedApp(bool value) {
  if (links_.services.preferences) links_.services.preferences->SetInt(kHasRatedAppKey, value ? 1 : 0);
}

Routine AppController::BakeRoutine(PhotoStudio* studio) {
  studio->ApplyColorsOnTextureAsync();
  while (studio->IsBaking()) co_await NextFrame{};
  // The studio redraws the bake in a frame of its own, before the next step starts and draws its
  // first picture: two renders in one frame would freeze it for longer than a frame should take.
  co_await NextFrame{};
}

Routine AppController::WaitForStepRoutine() {
  while (stepping_) co_await NextFrame{};
}

Routine AppController::NextRoutine() {
  UIController& ui = *links_.ui;
  // Up until this routine ends; a second routine running beside it keeps it up until that one ends.
  std::optional<UILoading::Cover> cover(std::in_place, *ui.loading);
  co_await NextFrame{};
  // A step with a bake finishes first; this one then acts on the state it leaves.
  co_await WaitForStepRoutine();
  std::optional<StepGuard> step;  // held from a bake to the end of the step

  // Each step acts on the state it finds when it runs: the row is chosen here, in step 1.
  const AppState from = _appState;
  const ModeRow* mode = Mode();
  if (!mode) co_return;  // no such mode in the table: nothing opens
  std::function<void()> close;
  switch (from) {
    case AppState::Start: {
      _appState = AppState::Studio;
      // A reopened edit only on the photo brought in for it: any other opens afresh.
      std::optional<ReopenEdit> reopen = std::exchange(reopen_, std::nullopt);
      if (reopen && (!initialSource_ || initialSource_->path != reopen->photoPath)) reopen.reset();
      if (reopen) {
        mode->unit->StartFromRecipe(reopen->recipe);
        mode->screen->ShowFromRecipe(reopen->recipe);
      } else {
        mode->unit->StartPhoto();
        mode->screen->Show();
      }
      ui.uiStudioStart->Hide();
      break;
    }
    case AppState::Studio:
      // The bake runs on a worker under the overlay, which keeps its frames meanwhile.
      if (PhotoStudio* baking = mode->unit->BakeOnNext()) {
        step.emplace(stepping_);
        co_await BakeRoutine(baking);
      }
      if (mode->unit->HasManualStep()) {
        _appState = AppState::Manual;
        links_.manual->StartPhoto();
        ui.uiStudioManual->Show();
      } else {
        _appState = AppState::Publish;
        links_.publish->StartPhoto();
        ui.uiStudioPublish->Show();
      }
      close = [mode] {
        mode->unit->End();
        mode->screen->Hide();
      };
      break;
    case AppState::Manual:
      _appState = AppState::Publish;
      links_.publish->StartPhoto();
      ui.uiStudioPublish->Show();
      close = [this, &ui] {
        links_.manual->End();
        ui.uiStudioManual->Hide();
      };
      break;
    case AppState::Publish:
      _appState = AppState::Start;
      ui.uiStudioStart->Show();
      close = [this, &ui] {
        links_.publish->End();
        ui.uiStudioPublish->Hide();
      };
      break;
  }
  co_await NextFrame{};

  // The old step closes in a frame of its own, after the new one has read its result.
  if (close) {
    close();
    co_await NextFrame{};
  }
  cover.reset();
}

Routine AppController::BackRoutine() {
  UIController& ui = *links_.ui;
  std::optional<UILoading::Cover> cover(std::in_place, *ui.loading);
  co_await NextFrame{};
  co_await WaitForStepRoutine();

  const ModeRow* mode = Mode();
  if (!mode) co_return;
  switch (_appState) {
    case AppState::Publish:
      links_.publish->End();
      ui.uiStudioPublish->Hide();
      if (mode->unit->HasManualStep()) {
        _appState = AppState::Manual;
        links_.manual->StartFromBack();
        ui.uiStudioManual->ShowFromBack();
      } else {
        _appState = AppState::Studio;
        mode->unit->StartFromBack();
        mode->screen->ShowFromBack();
      }
      break;
    case AppState::Manual:
      links_.manual->EndForBack();
      ui.uiStudioManual->Hide();
      _appState = AppState::Studio;
      mode->unit->StartFromBack();
      mode->screen->ShowFromBack();
      break;
    case AppState::Studio:
      mode->unit->End();
      mode->screen->Hide();
      _appState = AppState::Start;
      ui.uiStudioStart->Show();
      break;
    case AppState::Start:
      break;
  }
  co_await NextFrame{};
  cover.reset();
}

void AppController::OnEscape() {
  UIController& ui = *links_.ui;
  // An open dialog, picker or panel closes first; the steps' rule applies only with none open.
  if (ui.CloseTopLayer()) return;
  switch (_appState) {
    case AppState::Publish:
      // As the question says: the edit goes and the start screen shows (Exit without its questions).
      ui.uiAlerts->ShowConfirmation(
          tr("Are you sure to discard last edits?"),
          [this](bool yes) {
            if (yes && _appState == AppState::Publish) Next();
          },
          true);
      break;
    case AppState::Studio:
    case AppState::Manual:
      GoBack();
      break;
    case AppState::Start:
      if (ui.uiStudioStart->startSection->IsLoadingPhoto()) {
        ui.uiStudioStart->startSection->CancelPhotoLoad();  // the user changed their mind during the decode
      } else if (ui.uiStudioStart->IsShowingPhotoPanel()) {
        ui.uiStudioStart->gallerySection->ClosePhotoPanel();
      } else if (ui.uiStudioStart->startSection->selectPhotoPanel->active()) {
        ui.uiStudioStart->startSection->OnCloseSelectPhoto();  // a layer like any other: it closes first
      } else if (!ui.uiStudioStart->IsShowingMainPage()) {
        ui.uiStudioStart->ShowMainPage();
      } else {
        ui.uiAlerts->ShowConfirmation(
            tr("Are you sure to exit from Halvane?"),
            [app = links_.services.app](bool yes) {
              if (yes && app) app->Quit();
            },
            true);
      }
      break;
  }
}

}  // namespace halvane
