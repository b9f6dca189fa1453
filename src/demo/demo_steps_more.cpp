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
#include "platform/originals_store.h"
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

// Escape and the messages, failing services, the settings, the album, the motorcycle, a photo
// deleted while edited, phones' photos, and the picker and save sheet at 1080 x 2400.
void AddLayerAndFailureSteps(DemoRunner& demo, AppWindow& app, const QString& photos) {
  // Escape closes the topmost layer first: the help over the splash screen, then nothing else.
  demo.AddStep({QStringLiteral("escape-splash-info"),
                [&app] {
                  app.Window()->resize(540, 960);
                  app.Ui().uiStudio->infoButton->click();
                }, Sized(app, {540, 960})});
  demo.AddStep({QStringLiteral("escape-splash-info-closed"), [&app] { Escape(app); }});
  // The 26th color says why nothing was added.
  demo.AddStep({QStringLiteral("message-26th-color"),
                [&app] {
                  UIStudioSplash& s = *app.Ui().uiStudio;
                  for (int i = 0; i < MAX_COLORS + 1; ++i) s.AddNewColorBox({float(i + 1) / 30.f, 0.6f, 0.3f, 1.f});
                }});
  // Back to the start screen (Escape closes the message, the next goes back), then a swap edit
  // with its color picker open: Escape closes the picker, the swap screen stays.
  auto escapeDiscarding = [&app] {
    Escape(app);  // leaving an edit asks first: yes
    if (app.Ui().uiAlerts->IsShowingConfirmation()) app.Ui().uiAlerts->confirmation->acceptButton->click();
  };
  demo.AddStep({{}, [&app] { Escape(app); }});
  demo.AddStep({{}, escapeDiscarding, Shown(app, AppState::Start)});
  demo.AddStep({{}, [&app] { app.StartEditing(StudioEditMode::SwapColor); }, Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] { TapPixel(app, *app.Ui().uiStudioSwap, app.App().Swap(), 100, 149); }});
  demo.AddStep({{}, [&app] { app.Ui().uiStudioSwap->Preselect(0)->actionButton->click(); }});
  demo.AddStep({QStringLiteral("escape-swap-picker"),
                [&app] {
                  UIStudioSwap& s = *app.Ui().uiStudioSwap;
                  if (!s.ColorBoxes().empty()) s.ColorBoxes().front()->colorButton2->click();
                }});
  demo.AddStep({QStringLiteral("escape-swap-picker-closed"), [&app] { Escape(app); }});
  // On to publishing with a gallery that is full and a share that fails.
  demo.AddStep({{},
                [&demo, &app] {
                  demo.failingGallery.FailSaves(GallerySaveResult::Failure::NoSpace);
                  demo.failingShare.SetFails(true);
                  demo.realGallery = std::exchange(app.App().PlatformServices().gallery, &demo.failingGallery);
                  demo.realShare = std::exchange(app.App().PlatformServices().share, &demo.failingShare);
                  app.Ui().uiTopBar->nextButton->click();
                }, Shown(app, AppState::Publish)});
  demo.AddStep({QStringLiteral("message-save-failed"),
                [&app] { app.Ui().uiStudioPublish->removeLogoButton->click(); }});
  demo.AddStep({{}, [&app] { Escape(app); }});
  // The mention-us question was asked once already: straight to the share, which fails.
  demo.AddStep({QStringLiteral("message-share-failed"),
                [&app] { app.Ui().uiStudioPublish->instagramButton->click(); }});
  // Escape on the message closes it; the next asks whether to discard; Escape on that question is no.
  demo.AddStep({{}, [&app] { Escape(app); }});
  demo.AddStep({QStringLiteral("escape-publish-discard-question"), [&app] { Escape(app); }});
  demo.AddStep({QStringLiteral("escape-publish-discard-question-closed"), [&app] { Escape(app); }});
  // Back to the start screen, with the real services again.
  demo.AddStep({{},
                [&demo, &app] {
                  app.App().PlatformServices().gallery = demo.realGallery;
                  app.App().PlatformServices().share = demo.realShare;
                  app.Controller().Back();
                }, Shown(app, AppState::Studio)});
  demo.AddStep({{}, escapeDiscarding, Shown(app, AppState::Start)});
  // A device without a camera, then a camera whose permission the user refuses.
  demo.AddStep({QStringLiteral("message-no-camera"),
                [&demo, &app] {
                  demo.askingCamera.SetPermission(PermissionState::Granted);
                  demo.askingCamera.SetHasCamera(false);
                  demo.realCamera = std::exchange(app.App().PlatformServices().camera, &demo.askingCamera);
                  app.Ui().uiStudioStart->startSection->editModeSplashButton->click();
                  app.Ui().uiStudioStart->startSection->takePhotoButton->click();
                }});
  demo.AddStep({{},
                [&demo, &app] {
                  Escape(app);
                  demo.askingCamera.SetHasCamera(true);
                  demo.askingCamera.SetPermission(PermissionState::ShouldAsk);
                  demo.askingCamera.SetRequestAnswer(PermissionState::Denied);
                  app.Ui().uiStudioStart->startSection->editModeSplashButton->click();
                  app.Ui().uiStudioStart->startSection->takePhotoButton->click();
                }});
  demo.AddStep({QStringLiteral("message-camera-refused"),
                [&app] { app.Ui().uiAlerts->confirmation->acceptButton->click(); }});
  // Escape with the info panel over the start screen closes it; the exit question comes only next.
  demo.AddStep({QStringLiteral("escape-start-info-closed"),
                [&demo, &app] {
                  app.App().PlatformServices().camera = demo.realCamera;
                  Escape(app);
                }});
  demo.AddStep({QStringLiteral("escape-start-exit-question"), [&app] { Escape(app); }});
  demo.AddStep({QStringLiteral("escape-start-exit-question-closed"), [&app] { Escape(app); }});
  // The settings' offset field: 500 typed shows and stores 100.
  // The stored offset is put back afterwards: the demo leaves the user's settings as they were.
  auto offsetBefore = std::make_shared<QString>();
  demo.AddStep({QStringLiteral("settings-offset-clamped"),
                [&app, offsetBefore] {
                  app.Ui().uiStudioStart->settingsSectionButton->click();
                  InputField& field = *app.Ui().uiStudioStart->settingsSection->verticalOffsetInputField;
                  *offsetBefore = field.text();
                  field.setText(QStringLiteral("500"));
                }});
  demo.AddStep({{},
                [&app, offsetBefore] {
                  app.Ui().uiStudioStart->settingsSection->verticalOffsetInputField->setText(*offsetBefore);
                }});
  // "Save a copy…" from the share sheet: its sheet, then the copy written into the demo's gallery
  // folder under a typed name.
  demo.AddStep({{},
                [&app] {
                  app.Ui().uiStudioStart->gallerySectionButton->click();
                  app.Ui().uiStudioStart->gallerySection->ShowBigImage(QStringLiteral(":/TestImages/test_tavrinok.png"));
                }});
  demo.AddStep({{}, [&app] { app.Ui().uiStudioStart->gallerySection->shareButton->click(); }});
  demo.AddStep({QStringLiteral("share-save-copy-dialog"),
                [&app] {
                  if (QQuickItem* save = FindItem(app.Window()->contentItem(), QStringLiteral("shareSave")))
                    QMetaObject::invokeMethod(save, "clicked");
                }});
  demo.AddStep({QStringLiteral("share-saved-copy"),
                [&app] {
                  // A name typed without ".jpg", into the demo's own folder.
                  UISaveCopySheet& sheet = *app.Ui().sharePanel->saveSheet;
                  if (auto* gallery = dynamic_cast<DesktopGalleryService*>(app.App().PlatformServices().gallery))
                    sheet.SetFolder(gallery->RootFolder());
                  sheet.nameField->setText(QStringLiteral("my copy"));
                  sheet.saveButton->click();
                }});
  demo.AddStep({{}, [&app] { Escape(app); }});
  // Two more edits saved (a splash, then a frame), then the gallery section shows the album's
  // pictures, newest first; one opens large and goes back to the start to be edited again.
  demo.AddStep({{}, [&app] { app.StartEditing(StudioEditMode::Splash); }, Shown(app, AppState::Studio)});
  auto finish = [&app] {
    app.Ui().uiTopBar->nextButton->click();  // the rating question, if any, is declined next
  };
  auto declineQuestion = [&app] {
    if (app.Ui().uiAlerts->IsShowingConfirmation()) app.Ui().uiAlerts->confirmation->cancelButton->click();
  };
  demo.AddStep({{}, [&app] { app.Window()->resize(540, 960); }, Sized(app, {540, 960})});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Manual)});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  demo.AddStep({{}, [&app] { app.Ui().uiStudioPublish->removeLogoButton->click(); }, [&app] { return app.Ui().uiStudioPublish->sharePanel->active(); }});
  demo.AddStep({{}, finish});
  demo.AddStep({{}, declineQuestion, Shown(app, AppState::Start)});
  demo.AddStep({{}, [&app] { app.StartEditing(StudioEditMode::Frame); }, Shown(app, AppState::Studio)});
  demo.AddStep({{}, [&app] { app.Ui().uiStudioFrame->FrameBoxes().at(1)->actionButton->click(); }});
  demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
  demo.AddStep({{}, [&app] { app.Ui().uiStudioPublish->removeLogoCancel->click(); }, [&app] { return app.Ui().uiStudioPublish->sharePanel->active(); }});
  demo.AddStep({{}, finish});
  demo.AddStep({{}, declineQuestion, Shown(app, AppState::Start)});
  demo.AddStep({QStringLiteral("start-gallery-edits"),
                [&app] { app.Ui().uiStudioStart->gallerySectionButton->click(); }, GalleryLoaded(app)});
  demo.AddStep({QStringLiteral("start-gallery-edit-open"),
                [&app] {
                  // The newest picture that is edited afresh (one whose photo is kept reopens in
                  // its mode instead, which the reopening steps show).
                  UIStudioStart_Gallery& g = *app.Ui().uiStudioStart->gallerySection;
                  for (int i = 0; i < g.boxes->rowCount(); ++i) {
                    const std::optional<Recipe> recipe = RecipeOfJpegFile(g.Box(i)->Picture().path);
                    if (recipe && !recipe->original.empty()) continue;
                    g.Box(i)->openButton->click();
                    return;
                  }
                }});
  demo.AddStep({QStringLiteral("start-gallery-edit-again"),
                [&app] { app.Ui().uiStudioStart->gallerySection->editButton->click(); }});
  demo.AddStep({QStringLiteral("start-gallery-edit-again-swap"),
                [&app] { app.Ui().uiStudioStart->gallerySection->editSwapButton->click(); }, Shown(app, AppState::Studio)});
  // The motorcycle: plain and cleaned side by side at 100%, then one tap on its paint in the app,
  // the cleaned mask shown once the filters settle.
  if (!photos.isEmpty()) {
    demo.AddStep({{},
                  [&demo, photos] {
                    demo.SavePicture(QStringLiteral("splash-motorcycle-crops-plain-cleaned"), MotorcycleCrops(photos));
                  }});
    demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
    // A 3:4 photo upright on a 9:20 phone: as wide as the screen, more than half of it.
    demo.AddStep({QStringLiteral("tall-1080x2400-splash-portrait-photo"),
                  [&app, photos] {
                    app.Window()->resize(1080, 2400);
                    app.StartEditing(StudioEditMode::Splash, photos + QStringLiteral("/rocket-portrait.jpg"));
                  },
                  All({Sized(app, {1080, 2400}), Shown(app, AppState::Studio)})});
    demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
    demo.AddStep({{},
                  [&app, photos] {
                    app.Window()->resize(540, 960);
                    app.StartEditing(StudioEditMode::Splash, photos + QStringLiteral("/motorcycle.png"));
                  }, All({Sized(app, {540, 960}), Shown(app, AppState::Studio)})});
    demo.AddStep({{}, [&app] { TapPixel(app, 600, 499 - 280); }});
    demo.AddStep({QStringLiteral("splash-motorcycle-cleaned"),
                  [&app] { app.Ui().uiStudio->Preselect(0)->actionButton->click(); }});
  }
  // A photo deleted while it is edited (a card taken out, a file removed elsewhere) still saves
  // at full size: the intake kept the file's bytes.
  if (!photos.isEmpty()) {
    auto scratch = std::make_shared<QTemporaryDir>();
    const QString gone = scratch->filePath(QStringLiteral("large-2400x1600.png"));
    demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
    demo.AddStep({{},
                  [&app, photos, gone, scratch] {
                    QFile::copy(photos + QStringLiteral("/large-2400x1600.png"), gone);
                    app.StartEditing(StudioEditMode::Splash, gone);
                  }, Shown(app, AppState::Studio)});
    demo.AddStep({{},
                  [&app] {  // the red ball
                    if (const ImagePtr photo = app.App().Splash().GetOriginalTexture())
                      TapPixel(app, photo->Width() / 4, photo->Height() * 3 / 5);
                  }});
    demo.AddStep({QStringLiteral("photo-deleted-while-editing-splash"),
                  [&app] { app.Ui().uiStudio->Preselect(0)->actionButton->click(); }});
    demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Manual)});
    demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Publish)});
    demo.AddStep({QStringLiteral("photo-deleted-while-editing-saved"),
                  [&app, gone] {
                    QFile::remove(gone);
                    app.Ui().uiStudioPublish->removeLogoButton->click();
                  }, [&app] { return !app.Ui().uiStudioPublish->saving() && app.Ui().uiStudioPublish->sharePanel->active(); }});
  }
  // Phones' photos: a HEIC turned by its own boxes opens upright, an AVIF shows in the gallery
  // section, and a damaged HEIC is refused in plain words with the app going on.
  if (!photos.isEmpty()) {
    auto scratch = std::make_shared<QTemporaryDir>();
    demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }});
    demo.AddStep({{},
                  [&app] {
                    if (app.Ui().uiAlerts->IsShowingConfirmation()) app.Ui().uiAlerts->confirmation->cancelButton->click();
                  }});
    demo.AddStep({QStringLiteral("heic-swap"),
                  [&app, photos] {
                    app.StartEditing(StudioEditMode::SwapColor, photos + QStringLiteral("/rocket-rotated.heic"));
                  },
                  Shown(app, AppState::Studio)});
    demo.AddStep({{}, [&app] { app.Controller().Back(); }, Shown(app, AppState::Start)});
    demo.AddStep({QStringLiteral("heic-gallery-avif"),
                  [&app, photos] {
                    app.Ui().uiStudioStart->gallerySectionButton->click();
                    app.Ui().uiStudioStart->gallerySection->ShowBigImage(photos + QStringLiteral("/chelsea-alpha.avif"));
                  }});
    demo.AddStep({QStringLiteral("heic-damaged-refused"),
                  [&app, photos, scratch] {
                    Escape(app);
                    app.Ui().uiStudioStart->startSectionButton->click();
                    QFile in(photos + QStringLiteral("/coffee.heic"));
                    QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
                    for (qsizetype i = 40; i < std::min<qsizetype>(400, bytes.size()); ++i) bytes[i] = char(bytes[i] ^ 0x5A);
                    const QString damaged = scratch->filePath(QStringLiteral("damaged.heic"));
                    QFile out(damaged);
                    if (out.open(QIODevice::WriteOnly)) out.write(bytes);
                    out.close();
                    app.StartEditing(StudioEditMode::SwapColor, damaged);
                  }});
  }

  // At 1080 x 2400: the photo picker on a camera folder of photos, its folders, a photo picked;
  // a fast swipe in the manual step paints a smooth line; the copy of the full-size save typed a name.
  auto toStart = [&app] {
    if (app.Controller().GetAppState() == AppState::Publish) app.Controller().Next();
    else if (app.Controller().GetAppState() != AppState::Start) app.Controller().Back();
  };
  demo.AddStep({{}, [&app] { app.Window()->resize(1080, 2400); },
                [&app] { return app.Window()->width() == 1080 && app.Window()->height() == 2400; }});
  demo.AddStep({{}, toStart});
  demo.AddStep({{}, toStart});
  if (!photos.isEmpty()) {
    demo.AddStep({QStringLiteral("tall-1080x2400-photo-picker"),
                  [&app, photos] {
                    auto* gallery = dynamic_cast<DesktopGalleryService*>(app.App().PlatformServices().gallery);
                    const QString camera = gallery ? gallery->RootFolder() + QStringLiteral("/Camera") : QString();
                    QDir().mkpath(camera);
                    int minute = 0;
                    for (const char* name : {"rocket.jpg", "coffee.png", "chelsea.png", "astronaut.png", "motorcycle.png",
                                             "hubble-deep-field.jpg", "rocket-portrait.jpg"}) {
                      QFile::copy(photos + u'/' + QLatin1String(name), camera + u'/' + QLatin1String(name));
                      QFile f(camera + u'/' + QLatin1String(name));
                      if (f.open(QIODevice::ReadWrite))
                        f.setFileTime(QDateTime(QDate(2026, 6, 1), QTime(9, minute += 7)), QFileDevice::FileModificationTime);
                    }
                    app.Ui().uiStudioStart->startSection->editModeSplashButton->click();
                    app.Ui().uiStudioStart->startSection->pickGalleryButton->click();
                  },
                  [&app] { return app.Ui().photoPicker->IsActive() && !app.Ui().photoPicker->listing(); }});
    demo.AddStep({QStringLiteral("tall-1080x2400-photo-picker-folders"),
                  [&app] { app.Ui().photoPicker->folderButton->click(); }});
    demo.AddStep({{},
                  [&app] {
                    UIPhotoPicker& p = *app.Ui().photoPicker;
                    p.folderButton->click();
                    for (int i = 0; i < p.cells->rowCount(); ++i)
                      if (p.Cell(i)->fileName() == QLatin1String("coffee")) p.Cell(i)->openButton->click();
                  }});
    demo.AddStep({{}, [&app] { TapPixel(app, 100, 149); }});
    demo.AddStep({{}, [&app] { app.Ui().uiStudio->Preselect(0)->actionButton->click(); }});
    demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }});
    // A quick swipe that paints the colour back round the saucer's rim: a touch point every 25
    // photo pixels, one unbroken line.
    demo.AddStep({QStringLiteral("tall-1080x2400-manual-fast-line"),
                  [&app] {
                    QQuickWindow& w = *app.Window();
                    app.Ui().uiStudioManual->selectorColor->click();
                    const auto at = [&app](double t) {
                      return ManualPoint(app, int(276 + 165 * std::cos(t)), int(178 + 130 * std::sin(t)));
                    };
                    const double from = 1.75, to = 5.6, step = 25.0 / 148.0;
                    Mouse(w, QEvent::MouseButtonPress, at(from), Qt::LeftButton);
                    for (double t = from + step; t < to; t += step) Mouse(w, QEvent::MouseMove, at(t), Qt::LeftButton);
                    Mouse(w, QEvent::MouseButtonRelease, at(to), Qt::NoButton);
                  }});
    // The soft brush, the smart brush along the crema's edge, and the loupe while a finger paints
    // (above it, then beside it near the top), upright and turned.
    const auto brushAt = [&app](double x, double y) {
      // The finger under the point the brush paints (it paints the settings' offset above it).
      const QQuickWindow& w = *app.Window();
      return ManualPoint(app, int(x), int(y)) + QPointF(0, app.Ui().uiStudioManual->BrushOffset() / w.devicePixelRatio());
    };
    demo.AddStep({QStringLiteral("tall-1080x2400-manual-soft-brush"),
                  [&app, brushAt] {
                    QQuickWindow& w = *app.Window();
                    UIStudioManual& m = *app.Ui().uiStudioManual;
                    m.brushSizeSlider->setValue(60);
                    m.brushHardnessSlider->setValue(0.1);
                    m.brushOpacitySlider->setValue(0.7);
                    Mouse(w, QEvent::MouseButtonPress, brushAt(430, 335), Qt::LeftButton);
                    for (int x = 436; x <= 580; x += 6) Mouse(w, QEvent::MouseMove, brushAt(x, 335), Qt::LeftButton);
                    Mouse(w, QEvent::MouseButtonRelease, brushAt(580, 335), Qt::NoButton);
                  }});
    demo.AddStep({QStringLiteral("tall-1080x2400-manual-smart-edge"),
                  [&app, brushAt] {
                    QQuickWindow& w = *app.Window();
                    UIStudioManual& m = *app.Ui().uiStudioManual;
                    m.brushSizeSlider->setValue(90);
                    m.brushHardnessSlider->setValue(0.8);
                    m.brushOpacitySlider->setValue(1.0);
                    m.smartBrushToggle->setIsOn(true);
                    // Along the crema's near edge, from its middle, the brush reaching well over the cup's
                    // white rim: the crema comes back, the rim stays grey.
                    const auto at = [&](double t) { return brushAt(288 + 78 * std::cos(t), 254 - 45 * std::sin(t)); };
                    const double pi = 3.14159265358979;
                    Mouse(w, QEvent::MouseButtonPress, at(pi / 2), Qt::LeftButton);
                    for (double t = pi / 2; t >= 0.25; t -= 0.05) Mouse(w, QEvent::MouseMove, at(t), Qt::LeftButton);
                    for (double t = 0.25; t <= pi - 0.25; t += 0.05) Mouse(w, QEvent::MouseMove, at(t), Qt::LeftButton);
                    Mouse(w, QEvent::MouseButtonRelease, at(pi - 0.25), Qt::NoButton);
                  }});
    demo.AddStep({QStringLiteral("tall-1080x2400-manual-loupe"),
                  [&app, brushAt] {
                    QQuickWindow& w = *app.Window();
                    app.Ui().uiStudioManual->smartBrushToggle->setIsOn(false);
                    Mouse(w, QEvent::MouseButtonPress, brushAt(330, 150), Qt::LeftButton);
                    Mouse(w, QEvent::MouseMove, brushAt(336, 150), Qt::LeftButton);
                  }});
    demo.AddStep({QStringLiteral("tall-1080x2400-manual-loupe-top"),
                  [&app, brushAt] {
                    QQuickWindow& w = *app.Window();
                    for (int y = 160; y <= 385; y += 15) Mouse(w, QEvent::MouseMove, brushAt(200, y), Qt::LeftButton);
                  }});
    demo.AddStep({{},
                  [&app, brushAt] {
                    Mouse(*app.Window(), QEvent::MouseButtonRelease, brushAt(200, 385), Qt::NoButton);
                    app.Window()->resize(1560, 720);
                  },
                  [&app] { return app.Window()->width() == 1560 && app.Window()->height() == 720; }});
    demo.AddStep({QStringLiteral("landscape-1560x720-manual-loupe"),
                  [&app, brushAt] {
                    QQuickWindow& w = *app.Window();
                    Mouse(w, QEvent::MouseButtonPress, brushAt(470, 120), Qt::LeftButton);
                    Mouse(w, QEvent::MouseMove, brushAt(476, 120), Qt::LeftButton);
                  }});
    demo.AddStep({QStringLiteral("landscape-1560x720-manual-loupe-top"),
                  [&app, brushAt] {
                    QQuickWindow& w = *app.Window();
                    for (int y = 135; y <= 380; y += 15) Mouse(w, QEvent::MouseMove, brushAt(470, y), Qt::LeftButton);
                  }});
    demo.AddStep({{},
                  [&app, brushAt] {
                    Mouse(*app.Window(), QEvent::MouseButtonRelease, brushAt(470, 380), Qt::NoButton);
                    app.Window()->resize(1080, 2400);
                  },
                  [&app] { return app.Window()->width() == 1080 && app.Window()->height() == 2400; }});
    demo.AddStep({{}, [&app] { app.Ui().uiTopBar->nextButton->click(); }});
    demo.AddStep({{}, [&app] { app.Ui().uiStudioPublish->removeLogoButton->click(); }});
    demo.AddStep({{}, [&app] { app.Ui().uiStudioPublish->instagramButton->click(); }});
    demo.AddStep({QStringLiteral("tall-1080x2400-save-copy-sheet"),
                  [&app] {
                    if (QQuickItem* save = FindItem(app.Window()->contentItem(), QStringLiteral("shareSave")))
                      QMetaObject::invokeMethod(save, "clicked");
                    UISaveCopySheet& sheet = *app.Ui().sharePanel->saveSheet;
                    if (auto* gallery = dynamic_cast<DesktopGalleryService*>(app.App().PlatformServices().gallery))
                      sheet.SetFolder(gallery->RootFolder());
                    sheet.nameField->setText(QStringLiteral("Coffee with a grey wave"));
                  }});
    demo.AddStep({QStringLiteral("tall-1080x2400-save-copy-saved"),
                  [&app] { app.Ui().sharePanel->saveSheet->saveButton->click(); }});
  }
}

}  // namespace halvane
