#include "demo/demo_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QQuickItem>
#include <QPainter>
#include <QQuickWindow>
#include <QThreadPool>

#include "app/app_composition.h"
#include "app/app_controller.h"
#include "app/app_window.h"
#include "core/color_pack.h"
#include "core/mask_cleanup.h"
#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"
#include "platform/qimage_convert.h"
#include "platform/desktop_gallery_service.h"
#include "platform/preference_store.h"
#include "platform/services.h"
#include "core/swap_palette.h"
#include "studios/studio_splash.h"
#include "studios/studio_publish.h"
#include "studios/studio_swap.h"
#include "ui/publish/publish_questions.h"
#include "ui/ui_controller.h"
#include <QMouseEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include "app/app_controller.h"
#include "platform/frame_clock.h"
#include "platform/log.h"
#include "platform/qt_image_loader.h"

#include "demo/demo_actions.h"

namespace halvane {

using namespace demo;

void AddDemoSteps(DemoRunner& demo, AppWindow& app) {
  // The publish screen's questions are asked once in a while; each walk (English, then German)
  // meets them afresh, and the user's own answers come back at the end.
  struct Asked {
    QString ratingAt;
    int mention = -1;  // -1: not set
  };
  auto asked = std::make_shared<Asked>();
  const QString ratingKey = QString::fromLatin1(PublishQuestions::kRatingAskedKey);
  const QString mentionKey = QString::fromLatin1(PublishQuestions::kMentionAskedKey);
  demo.AddStep({{},
                [&app, asked, ratingKey, mentionKey] {
                  IPreferenceStore* p = app.App().PlatformServices().preferences;
                  if (!p) return;
                  asked->ratingAt = p->GetString(ratingKey);
                  if (p->HasKey(mentionKey)) asked->mention = p->GetInt(mentionKey);
                  p->DeleteKey(ratingKey);
                  p->DeleteKey(mentionKey);
                }});
  demo.AddStep({QStringLiteral("start"), nullptr, [&app] { return app.Ui().uiStudioStart->IsDrawn(); }});
  demo.AddStep({QStringLiteral("start-settings"),
                [&app] { app.Ui().uiStudioStart->settingsSectionButton->click(); }});
  demo.AddStep({QStringLiteral("start-gallery-photo"),
                [&app] {
                  app.Ui().uiStudioStart->gallerySectionButton->click();
                  app.Ui().uiStudioStart->gallerySection->ShowBigImage(QStringLiteral(":/TestImages/test_tavrinok.png"));
                }});
  demo.AddStep({QStringLiteral("start-select-photo"),
                [&app] {
                  // Escape closes the big photo, as the back key does.
                  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  QCoreApplication::sendEvent(app.Window(), &escape);
                  app.Ui().uiStudioStart->startSectionButton->click();
                  app.Ui().uiStudioStart->startSection->editModeSplashButton->click();
                }});
  demo.AddStep({QStringLiteral("start-photo-picker"),
                [&app] { app.Ui().uiStudioStart->startSection->pickGalleryButton->click(); }});
  // A phone that has not yet been asked for the camera: the permission message.
  demo.AddStep({QStringLiteral("start-camera-permission"),
                [&demo, &app] {
                  app.Ui().photoPicker->Cancel();
                  app.Ui().uiStudioStart->startSection->editModeSplashButton->click();
                  demo.askingCamera.SetPermission(PermissionState::ShouldAsk);
                  demo.realCamera = std::exchange(app.App().PlatformServices().camera, &demo.askingCamera);
                  app.Ui().uiStudioStart->startSection->takePhotoButton->click();
                }});
  demo.AddStep({QStringLiteral("splash"),
                [&demo, &app] {
                  app.Ui().uiAlerts->confirmation->acceptButton->click();
                  app.App().PlatformServices().camera = demo.realCamera;
                  app.StartEditing(StudioEditMode::Splash);
                }, Shown(app, AppState::Studio)});
  // A touch on the red saucer fills the suggestions; the demo keeps three of them.
  demo.AddStep({QStringLiteral("splash-touched"), [&app] { TapPixel(app, 100, 149); }});
  demo.AddStep({QStringLiteral("splash-three-filters"),
                [&app] {
                  UIStudioSplash& s = *app.Ui().uiStudio;
                  for (int i : {0, 1, 3}) s.Preselect(i)->actionButton->click();
                }});
  demo.AddStep({QStringLiteral("splash-remove-question"),
                [&app] { app.Ui().uiStudio->ColorBoxes().front()->removeButton->click(); }});
  demo.AddStep({QStringLiteral("splash-info"),
                [&app] {
                  app.Ui().uiAlerts->confirmation->cancelButton->click();
                  app.Ui().uiStudio->infoButton->click();
                }});
  demo.AddStep({QStringLiteral("loading"),
                [&app] {
                  app.Ui().uiInfo->closeButton->click();
                  app.Ui().loading->Show();
                }});
  demo.AddStep({QStringLiteral("manual"),
                [&app] {
                  app.Ui().loading->Hide();
                  app.Ui().uiTopBar->nextButton->click();
                }, Shown(app, AppState::Manual)});
  // A band of grey erased across the saucer, then a stroke held down to show the cursor.
  demo.AddStep({QStringLiteral("manual-stroke"),
                [&app] {
                  app.Ui().uiStudioManual->selectorErase->click();
                  Stroke(app, 110, 340, 105, true);
                }});
  // Undone, the band can come back: Redo is pressable. It comes back in the next step.
  demo.AddStep(
      {QStringLiteral("manual-undone"), [&app] { app.Ui().uiStudioManual->selectorUndo->click(); }});
  demo.AddStep({QStringLiteral("manual-cursor"),
                [&app] {
                  app.Ui().uiStudioManual->selectorRedo->click();
                  app.Ui().uiStudioManual->selectorColor->click();
                  Stroke(app, 420, 470, 250, false);
                }});
  demo.AddStep({QStringLiteral("manual-move-zoomed"),
                [&app] {
                  QQuickWindow& w = *app.Window();
                  Mouse(w, QEvent::MouseButtonRelease, ManualPoint(app, 470, 250), Qt::NoButton);
                  app.Ui().uiStudioManual->selectorMove->click();
                  Wheel(w, ManualPoint(app, 470, 300), 4);
                }});
  demo.AddStep({QStringLiteral("publish"),
                [&app] {
                  Mouse(*app.Window(), QEvent::MouseButtonRelease, {0, 0}, Qt::NoButton);
                  app.Ui().uiTopBar->nextButton->click();
                }, Shown(app, AppState::Publish)});
  // The publish step when its mode gave no picture (a render the GPU refused, say), staged by asking
  // the swap studio, which has not run yet: the screen says so and offers no save.
  demo.AddStep({QStringLiteral("message-nothing-to-save"),
                [&app] {
                  app.Controller().ChangeEditMode(StudioEditMode::SwapColor);
                  app.App().Publish().End();
                  app.App().Publish().StartPhoto();
                  app.Ui().uiStudioPublish->Show();
                }});
  // Back to the manual step and on again, as a user would: the manual step made its picture and
  // handed it over once already, so only the flow's own steps make it again.
  demo.AddStep({{},
                [&app] {
                  Escape(app);
                  app.Controller().ChangeEditMode(StudioEditMode::Splash);
                  app.Controller().Back();
                }, Shown(app, AppState::Manual)});
  demo.AddStep({{}, [&app] { app.Controller().Next(); }, Shown(app, AppState::Publish)});
  demo.AddStep({QStringLiteral("publish-saved"), [&app] { app.Ui().uiStudioPublish->removeLogoCancel->click(); }, [&app] { return app.Ui().uiStudioPublish->sharePanel->active(); }});
  demo.AddStep({QStringLiteral("publish-share-question"),
                [&app] { app.Ui().uiStudioPublish->instagramButton->click(); }});
  demo.AddStep({QStringLiteral("share-panel"),
                [&app] { app.Ui().uiAlerts->confirmation->acceptButton->click(); }});
  demo.AddStep({QStringLiteral("publish-rate-question"),
                [&app] {
                  app.Ui().sharePanel->close();
                  app.Ui().uiTopBar->nextButton->click();
                }, Asking(app)});
  // Declining the rating finishes: back to the start screen, then the swap mode on the same photo.
  demo.AddStep({{}, [&app] { app.Ui().uiAlerts->confirmation->cancelButton->click(); }, Shown(app, AppState::Start)});
  demo.AddStep({QStringLiteral("swap"), [&app] { app.StartEditing(StudioEditMode::SwapColor); }, Shown(app, AppState::Studio)});
  // The saucer turns blue (the first destination of a run), the table green. A tap is taken at the
  // next frame, so each gets its own step.
  demo.AddStep({{}, [&app] { TapPixel(app, *app.Ui().uiStudioSwap, app.App().Swap(), 100, 149); }});
  demo.AddStep({{},
                [&app] {
                  app.Ui().uiStudioSwap->Preselect(0)->actionButton->click();
                  TapPixel(app, *app.Ui().uiStudioSwap, app.App().Swap(), 42, 130);
                }});
  demo.AddStep({QStringLiteral("swap-two-colours"),
                [&app] {
                  UIStudioSwap& s = *app.Ui().uiStudioSwap;
                  s.Preselect(0)->actionButton->click();
                  s.ColorBoxes().back()->colorButton2->click();
                  s.PickBox(8 * kSwapPaletteShades + 11)->mybutton->click();  // hue 1/3, value 3/4
                }});
  demo.AddStep({QStringLiteral("swap-picker"),
                [&app] { app.Ui().uiStudioSwap->ColorBoxes().front()->colorButton2->click(); }});
  // The saucer turned white: the last of the neutrals; then the picker again, white ringed.
  demo.AddStep({QStringLiteral("swap-to-white"),
                [&app] { app.Ui().uiStudioSwap->NeutralBox(kSwapPaletteNeutrals - 1)->mybutton->click(); }});
  demo.AddStep({QStringLiteral("swap-picker-neutrals"),
                [&app] { app.Ui().uiStudioSwap->ColorBoxes().front()->colorButton2->click(); }});
  demo.AddStep({{},
                [&app] {
                  UIStudioSwap& s = *app.Ui().uiStudioSwap;
                  s.PickBox(16 * kSwapPaletteShades + 15)->mybutton->click();  // back to blue
                }});
  demo.AddStep({QStringLiteral("swap-info"),
                [&app] {
                  app.Ui().uiStudioSwap->panelColorCloseButton->click();
                  app.Ui().uiStudioSwap->infoButton->click();
                }});
  demo.AddStep({QStringLiteral("swap-colour-rest"),
                [&app] {
                  UIStudioSwap& s = *app.Ui().uiStudioSwap;
                  app.Ui().uiInfo->closeButton->click();
                  s.swapBlackAndWhiteMode->click();
                }});
  demo.AddStep({QStringLiteral("swap-publish"), [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  // Finished without saving (yes to the question), then the frame mode on the same photo.
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Asking(app)});
  demo.AddStep({{}, [&app] { app.Ui().uiAlerts->confirmation->acceptButton->click(); }, Shown(app, AppState::Start)});
  demo.AddStep({QStringLiteral("frame"), [&app] { app.StartEditing(StudioEditMode::Frame); }, Shown(app, AppState::Studio)});
  // The heart, made larger with the wheel and dragged up and to the right with the mouse.
  demo.AddStep({{},
                [&app] {
                  UIStudioFrame& s = *app.Ui().uiStudioFrame;
                  s.FrameBoxes().at(1)->actionButton->click();
                  Wheel(*app.Window(), ViewCentre(s), 2);
                }});
  demo.AddStep({QStringLiteral("frame-heart-moved-scaled"),
                [&app] {
                  QQuickWindow& w = *app.Window();
                  const QPointF from = ViewCentre(*app.Ui().uiStudioFrame);
                  Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
                  for (int i = 1; i <= 10; ++i)
                    Mouse(w, QEvent::MouseMove, from + QPointF(i * 6, -i * 4), Qt::LeftButton);
                  Mouse(w, QEvent::MouseButtonRelease, from + QPointF(60, -40), Qt::NoButton);
                }});
  demo.AddStep({QStringLiteral("frame-stripes-swapped"),
                [&app] {
                  UIStudioFrame& s = *app.Ui().uiStudioFrame;
                  s.FrameBoxes().at(6)->actionButton->click();
                  s.SwapFrameColorAreasButton->click();
                }});
  demo.AddStep({QStringLiteral("frame-window"), [&app] { app.Ui().uiStudioFrame->FrameBoxes().at(3)->actionButton->click(); }});
  demo.AddStep({QStringLiteral("frame-info"), [&app] { app.Ui().uiStudioFrame->infoButton->click(); }});
  demo.AddStep({QStringLiteral("frame-publish"),
                [&app] {
                  app.Ui().uiInfo->closeButton->click();
                  app.Ui().uiTopBar->nextButton->click();
                }, Shown(app, AppState::Publish)});
  // Finished without saving (yes to the question): the start screen.
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Asking(app)});
  demo.AddStep({{}, [&app] { app.Ui().uiAlerts->confirmation->acceptButton->click(); }, Shown(app, AppState::Start)});
  // A red across hue 0: the flag's stripes run from hue 0.98 to 0.02; one colour picked on a stripe
  // keeps the stripe touched whole. The picture comes from the tests' pictures, when the demo script
  // names them.
  const QString photos = qEnvironmentVariable("HALVANE_DEMO_PHOTOS");
  if (!photos.isEmpty()) {
    demo.AddStep({{},
                  [&app, photos] {
                    ImageLoadResult loaded = QtImageLoader().LoadFile(photos + QStringLiteral("/astronaut.png"), MAX_IMAGE_SIZE);
                    if (!loaded.Ok()) {
                      qCWarning(lcUi) << "Demo: no astronaut.png in" << photos;
                      return;
                    }
                    app.Controller().SetInitialTexture(loaded.image);
                    app.StartEditing(StudioEditMode::Splash);
                  }, Shown(app, AppState::Studio)});
    demo.AddStep({{}, [&app] { TapPixel(app, 10, 511 - 270); }});
    demo.AddStep({QStringLiteral("splash-red-across-seam"),
                  [&app] { app.Ui().uiStudio->Preselect(0)->actionButton->click(); }});
    // A landscape window: the controls beside the photo.
    demo.AddStep({QStringLiteral("landscape-960x540-splash"), [&app] { app.Window()->resize(960, 540); },
                  Sized(app, {960, 540})});
    demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
  }
  // Today's phones, 9:20: the photo takes the room the controls leave, the lists what the photo
  // does not need. The start screen, a frame edit, then a splash edit.
  demo.AddStep({QStringLiteral("tall-1080x2400-start"), [&app] { app.Window()->resize(1080, 2400); },
                All({Sized(app, {1080, 2400}), Shown(app, AppState::Start)})});
  demo.AddStep({QStringLiteral("tall-1080x2400-frame"), [&app] { app.StartEditing(StudioEditMode::Frame); },
                Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
  demo.AddStep({{}, [&app] { app.StartEditing(StudioEditMode::Splash); }, Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] { TapPixel(app, 100, 149); }});
  demo.AddStep({QStringLiteral("tall-1080x2400-splash"),
                [&app] {
                  UIStudioSplash& s = *app.Ui().uiStudio;
                  for (int i : {0, 1, 3}) s.Preselect(i)->actionButton->click();
                }});
  // Compare: the split dragged to a third, then zoomed in right of the line; the selection view;
  // the rest at 50% gray. Back to the plain edit before going on.
  demo.AddStep({QStringLiteral("tall-1080x2400-splash-split"),
                [&app] {
                  app.Ui().uiStudio->splitToggle->setIsOn(true);
                  DragDivider(app, 0.35);
                }});
  demo.AddStep({QStringLiteral("tall-1080x2400-splash-split-zoomed"),
                [&app] {
                  RawImageView* view = app.Ui().uiStudio->View();
                  Wheel(*app.Window(), view->mapToScene({view->width() * 0.6, view->height() * 0.45}), 4);
                }});
  demo.AddStep({QStringLiteral("tall-1080x2400-splash-selection"),
                [&app] {
                  app.Ui().uiStudio->splitToggle->setIsOn(false);
                  app.Ui().uiStudio->Viewport().Fit();
                  app.Ui().uiStudio->selectionToggle->setIsOn(true);
                }});
  demo.AddStep({QStringLiteral("tall-1080x2400-splash-gray-50"),
                [&app] {
                  app.Ui().uiStudio->selectionToggle->setIsOn(false);
                  app.Ui().uiStudio->greySlider->setValue(0.5);
                }});
  demo.AddStep({{}, [&app] { app.Ui().uiStudio->greySlider->setValue(1.0); }});
  demo.AddStep({QStringLiteral("tall-1080x2400-manual"), [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Manual)});
  demo.AddStep({QStringLiteral("tall-1080x2400-manual-split"),
                [&app] {
                  app.Ui().uiStudioManual->splitToggle->setIsOn(true);
                  DragDivider(app, 0.6);
                }});
  demo.AddStep({{}, [&app] { app.Ui().uiStudioManual->splitToggle->setIsOn(false); }});
  demo.AddStep({QStringLiteral("tall-720x1600-manual"), [&app] { app.Window()->resize(720, 1600); }, Sized(app, {720, 1600})});
  demo.AddStep({QStringLiteral("tall-720x1600-splash"), [&app] { app.Controller().Back(); }, Shown(app, AppState::Studio)});
  // A phone turned sideways: every screen, the controls beside the photo, nothing cut off.
  const QSize turned(1560, 720);
  demo.AddStep({QStringLiteral("landscape-1560x720-splash"), [&app, turned] { app.Window()->resize(turned); }, Sized(app, turned)});
  demo.AddStep({QStringLiteral("landscape-1560x720-splash-split-gray-50"),
                [&app] {
                  app.Ui().uiStudio->splitToggle->setIsOn(true);
                  app.Ui().uiStudio->greySlider->setValue(0.5);
                }});
  demo.AddStep({{},
                [&app] {
                  app.Ui().uiStudio->splitToggle->setIsOn(false);
                  app.Ui().uiStudio->greySlider->setValue(1.0);
                }});
  demo.AddStep({QStringLiteral("landscape-1560x720-manual"), [&app] { app.Controller().Next(); }, Shown(app, AppState::Manual)});
  demo.AddStep({QStringLiteral("landscape-1560x720-publish"), [&app] { app.Controller().Next(); }, Shown(app, AppState::Publish)});
  demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Manual)});
  demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Studio)});
  demo.AddStep({QStringLiteral("landscape-1560x720-start"), [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
  demo.AddStep({QStringLiteral("landscape-1560x720-gallery-photo"),
                [&app] {
                  app.Ui().uiStudioStart->gallerySectionButton->click();
                  app.Ui().uiStudioStart->gallerySection->ShowBigImage(QStringLiteral(":/TestImages/test_tavrinok.png"));
                }});
  demo.AddStep({{},
                [&app] {
                  Escape(app);
                  app.Ui().uiStudioStart->startSectionButton->click();
                }});
  demo.AddStep({QStringLiteral("landscape-1560x720-swap"), [&app] { app.StartEditing(StudioEditMode::SwapColor); },
                Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
  demo.AddStep({QStringLiteral("landscape-1560x720-frame"), [&app] { app.StartEditing(StudioEditMode::Frame); },
                Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
  demo.AddStep({{}, [&app] { app.StartEditing(StudioEditMode::Splash); }, Shown(app, AppState::Studio)});

  if (!photos.isEmpty()) AddScopeSteps(demo, app, photos);
  AddLayerAndFailureSteps(demo, app, photos);
  AddReopenSteps(demo, app, photos);
  demo.AddStep({{},
                [&app, asked, ratingKey, mentionKey] {
                  IPreferenceStore* p = app.App().PlatformServices().preferences;
                  if (!p) return;
                  p->DeleteKey(ratingKey);
                  p->DeleteKey(mentionKey);
                  if (!asked->ratingAt.isEmpty()) p->SetString(ratingKey, asked->ratingAt);
                  if (asked->mention >= 0) p->SetInt(mentionKey, asked->mention);
                }});
}

}  // namespace halvane
