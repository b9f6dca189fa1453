#include <QDir>
#include <QFile>
#include <memory>

#include "app/app_composition.h"
#include "app/app_controller.h"
#include "app/app_window.h"
#include "core/swap_palette.h"
#include "studios/studio_swap.h"
#include "ui/swap/ui_studio_swap.h"
#include "ui/frame/ui_studio_frame.h"
#include "ui/manual/ui_studio_manual.h"
#include "demo/demo_actions.h"
#include "demo/demo_runner.h"
#include "platform/desktop_gallery_service.h"
#include "platform/log.h"
#include "platform/services.h"
#include "studios/studio_publish.h"
#include "ui/start/ui_studio_start_settings.h"
#include "ui/ui_controller.h"

namespace halvane {

using namespace demo;

namespace {

// Saves the publish step's picture with the logo, notes where it landed, and finishes.
void AddSaveSteps(DemoRunner& demo, AppWindow& app, const QString& shot, QString* saved) {
  demo.AddStep({shot, [&app] { app.Ui().uiStudioPublish->removeLogoCancel->click(); },
                [&app] { return app.Ui().uiStudioPublish->sharePanel->active(); }});
  demo.AddStep({{},
                [&app, saved] {
                  *saved = app.App().Publish().LastSavedPath();
                  app.Ui().uiStudioPublish->sharePanel->SetActive(false);
                  app.Controller().Next();  // finished, as after the questions
                },
                Shown(app, AppState::Start)});
}

// "Edit again" on a saved edit from the gallery section's big photo.
void AddEditAgainSteps(DemoRunner& demo, AppWindow& app, const QString& bigShot, const QString* saved) {
  demo.AddStep({bigShot,
                [&app, saved] {
                  app.Ui().uiStudioStart->gallerySectionButton->click();
                  app.Ui().uiStudioStart->gallerySection->ShowBigImage(*saved);
                },
                [&app] { return app.Ui().uiStudioStart->gallerySection->IsPhotoPanelOpen(); }});
}

}  // namespace

// A splash edit with strokes, a swap and a frame, each saved from a camera photo that is then
// cleared away; each reopened from the gallery section with everything editable, changed and
// saved again; the settings' originals, removed, and an edit that then opens as a new photo.
void AddReopenSteps(DemoRunner& demo, AppWindow& app, const QString& photos) {
  if (photos.isEmpty()) return;
  struct Saved {
    QString photo, splash, swap, frame, again;
  };
  auto s = std::make_shared<Saved>();
  const QSize size(540, 1200);
  // From wherever the walk left off: the sheets closed, the start screen.
  demo.AddStep({{}, [&app] {
                  app.Ui().sharePanel->close();
                  if (app.Controller().GetAppState() == AppState::Publish) app.Controller().Next();
                  else if (app.Controller().GetAppState() != AppState::Start) app.Controller().Back();
                }});
  demo.AddStep({{}, [&app] {
                  if (app.Controller().GetAppState() != AppState::Start) app.Controller().Back();
                }, Shown(app, AppState::Start)});
  demo.AddStep({{},
                [&app, s, photos, size] {
                  app.Window()->resize(size);
                  auto* gallery = static_cast<DesktopGalleryService*>(app.App().PlatformServices().gallery);
                  const QString camera = gallery->RootFolder() + QStringLiteral("/DCIM");
                  QDir().mkpath(camera);
                  s->photo = camera + QStringLiteral("/IMG_0042.png");
                  QFile::remove(s->photo);
                  if (!QFile::copy(photos + QStringLiteral("/motorcycle.png"), s->photo))
                    qCWarning(lcUi) << "Demo: no motorcycle.png in" << photos;
                },
                Sized(app, size)});

  // The splash: the red paint kept, then the bench brushed back into colour.
  demo.AddStep({{}, [&app, s] { app.StartEditing(StudioEditMode::Splash, s->photo); }, Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] { TapPixel(app, 400, 300); }});
  demo.AddStep({QStringLiteral("reopen-splash-first"),
                [&app] { app.Ui().uiStudio->Preselect(0)->actionButton->click(); }});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Manual)});
  demo.AddStep({{}, [&app] {
                  app.Ui().uiStudioManual->selectorColor->click();
                  Stroke(app, 70, 250, 330, true);
                }});
  demo.AddStep({QStringLiteral("reopen-splash-first-strokes"), [&app] { Stroke(app, 70, 250, 365, true); }});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  AddSaveSteps(demo, app, QStringLiteral("reopen-splash-first-saved"), &s->splash);

  // The swap: the paint turned blue, the rest in its own colours.
  demo.AddStep({{}, [&app, s] { app.StartEditing(StudioEditMode::SwapColor, s->photo); }, Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] { TapPixel(app, *app.Ui().uiStudioSwap, app.App().Swap(), 400, 300); }});
  demo.AddStep({{}, [&app] {
                  UIStudioSwap& swap = *app.Ui().uiStudioSwap;
                  swap.Preselect(0)->actionButton->click();
                  swap.ColorBoxes().front()->colorButton2->click();
                  swap.PickBox(16 * kSwapPaletteShades + 15)->mybutton->click();
                }});
  demo.AddStep({QStringLiteral("reopen-swap-first"),
                [&app] { app.Ui().uiStudioSwap->swapBlackAndWhiteMode->click(); }});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  AddSaveSteps(demo, app, {}, &s->swap);

  // The frame: the heart, larger and moved, its areas swapped.
  demo.AddStep({{}, [&app, s] { app.StartEditing(StudioEditMode::Frame, s->photo); }, Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] {
                  UIStudioFrame& frame = *app.Ui().uiStudioFrame;
                  frame.FrameBoxes().at(1)->actionButton->click();
                  Wheel(*app.Window(), ViewCentre(frame), 2);
                }});
  demo.AddStep({QStringLiteral("reopen-frame-first"),
                [&app] {
                  QQuickWindow& w = *app.Window();
                  const QPointF from = ViewCentre(*app.Ui().uiStudioFrame);
                  Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
                  for (int i = 1; i <= 10; ++i) Mouse(w, QEvent::MouseMove, from + QPointF(i * 4, -i * 3), Qt::LeftButton);
                  Mouse(w, QEvent::MouseButtonRelease, from + QPointF(40, -30), Qt::NoButton);
                  app.Ui().uiStudioFrame->SwapFrameColorAreasButton->click();
                }});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  AddSaveSteps(demo, app, {}, &s->frame);

  // The camera's capture cleared: the edits reopen all the same, marked in the grid.
  demo.AddStep({QStringLiteral("reopen-gallery-marked"),
                [&app, s] {
                  QFile::remove(s->photo);
                  app.Ui().uiStudioStart->gallerySectionButton->click();
                },
                GalleryLoaded(app)});

  // The splash reopened: its row, then its strokes with Undo; one taken back and a new one drawn.
  AddEditAgainSteps(demo, app, QStringLiteral("reopen-splash-big-photo"), &s->splash);
  demo.AddStep({QStringLiteral("reopen-splash-reopened"),
                [&app] { app.Ui().uiStudioStart->gallerySection->editButton->click(); }, Shown(app, AppState::Studio)});
  demo.AddStep({QStringLiteral("reopen-splash-reopened-strokes"), [&app] { app.Ui().uiTopBar->nextButton->click(); },
                Shown(app, AppState::Manual)});
  demo.AddStep({QStringLiteral("reopen-splash-undone"), [&app] { app.Ui().uiStudioManual->selectorUndo->click(); }});
  demo.AddStep({QStringLiteral("reopen-splash-changed"), [&app] {
                  app.Ui().uiStudioManual->selectorColor->click();
                  Stroke(app, 615, 680, 260, true);
                }});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  AddSaveSteps(demo, app, QStringLiteral("reopen-splash-saved-again"), &s->again);

  // The swap reopened, its rest turned grey again.
  AddEditAgainSteps(demo, app, {}, &s->swap);
  demo.AddStep({QStringLiteral("reopen-swap-reopened"),
                [&app] { app.Ui().uiStudioStart->gallerySection->editButton->click(); }, Shown(app, AppState::Studio)});
  demo.AddStep({QStringLiteral("reopen-swap-changed"), [&app] { app.Ui().uiStudioSwap->swapBlackAndWhiteMode->click(); }});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  AddSaveSteps(demo, app, {}, &s->again);

  // The frame reopened where it was, its areas swapped back.
  AddEditAgainSteps(demo, app, {}, &s->frame);
  demo.AddStep({QStringLiteral("reopen-frame-reopened"),
                [&app] { app.Ui().uiStudioStart->gallerySection->editButton->click(); }, Shown(app, AppState::Studio)});
  demo.AddStep({QStringLiteral("reopen-frame-changed"),
                [&app] { app.Ui().uiStudioFrame->SwapFrameColorAreasButton->click(); }});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  AddSaveSteps(demo, app, {}, &s->again);

  // Six edits, the first three untouched beside the new ones.
  demo.AddStep({QStringLiteral("reopen-gallery-six"), [&app] { app.Ui().uiStudioStart->gallerySectionButton->click(); },
                GalleryLoaded(app)});
  // The settings: the space the originals take; removed, the edits stay and open as new photos.
  demo.AddStep({QStringLiteral("reopen-settings-originals"),
                [&app] { app.Ui().uiStudioStart->settingsSectionButton->click(); }});
  demo.AddStep({QStringLiteral("reopen-settings-remove-question"),
                [&app] { app.Ui().uiStudioStart->settingsSection->removeOriginalsButton->click(); }, Asking(app)});
  demo.AddStep({QStringLiteral("reopen-settings-removed"),
                [&app] { app.Ui().uiAlerts->confirmation->acceptButton->click(); }});
  AddEditAgainSteps(demo, app, {}, &s->splash);
  demo.AddStep({QStringLiteral("reopen-original-gone"),
                [&app] { app.Ui().uiStudioStart->gallerySection->editButton->click(); }});
  // The same turned sideways: the line and the choice beside the photo.
  const QSize turned(1560, 720);
  demo.AddStep({QStringLiteral("reopen-landscape-original-gone"), [&app, turned] { app.Window()->resize(turned); },
                Sized(app, turned)});
  demo.AddStep({{},
                [&app] {
                  Escape(app);
                  app.Ui().uiStudioStart->startSectionButton->click();
                }});
}

}  // namespace halvane
