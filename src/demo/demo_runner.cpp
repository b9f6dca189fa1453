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

namespace halvane {

DemoRunner::DemoRunner(AppWindow& app, QString folder) : app_(app), folder_(std::move(folder)) {
  poll_.setInterval(10);
  connect(&poll_, &QTimer::timeout, this, &DemoRunner::Poll);
}

void DemoRunner::Start() {
  Begin(0);
  poll_.start();
}

void DemoRunner::Begin(std::size_t step) {
  current_ = step;
  quiet_ = 0;
  waited_.start();
  if (current_ < steps_.size() && steps_[current_].action) steps_[current_].action();
}

QString DemoRunner::Busy() const {
  if (app_.Clock().IsRunning()) return QStringLiteral("the frame clock runs");
  if (QThreadPool::globalInstance()->activeThreadCount() > 0) return QStringLiteral("work on the worker pool");
  if (app_.App().Splash().IsCleaningMask() || app_.App().Swap().IsCleaningMask())
    return QStringLiteral("a clean-up of the mask");
  if (app_.Ui().uiStudioPublish->saving()) return QStringLiteral("a save");
  QQuickWindow* window = app_.Window();
  if (!window) return QStringLiteral("no window");
  for (const RawImageView* view : window->findChildren<RawImageView*>())
    if (view->isVisible() && view->Target() && !view->hasPicture()) return QStringLiteral("a picture not drawn yet");
  for (const QObject* o : window->findChildren<QObject*>()) {
    const QMetaObject* meta = o->metaObject();
    // A popup (a dialog) between shown and hidden, in its opening or closing transition.
    const int opened = meta->indexOfProperty("opened");
    if (opened >= 0 && meta->indexOfProperty("visible") >= 0 && o->property("visible").toBool() &&
        !meta->property(opened).read(o).toBool())
      return QStringLiteral("a popup opening or closing");
    // Images, loaders and folder listings share Loading = 2.
    const int status = meta->indexOfProperty("status");
    if (status < 0) continue;
    const QByteArray kind = meta->className();
    if ((kind.contains("Image") || kind.contains("Loader") || kind.contains("FolderListModel")) &&
        meta->property(status).read(o).toInt() == 2)
      return QStringLiteral("%1 loading").arg(QString::fromLatin1(kind));
  }
  return {};
}

void DemoRunner::Poll() {
  if (current_ >= steps_.size()) {
    poll_.stop();
    QCoreApplication::exit(failed_ ? 1 : 0);
    return;
  }
  const Step& step = steps_[current_];
  const bool done = !step.ready || step.ready();
  const QString busy = done ? Busy() : QString();
  if (!done || !busy.isEmpty()) {
    quiet_ = 0;
    if (waited_.elapsed() > kStepTimeoutMs) {
      qCCritical(lcUi).noquote() << QStringLiteral("Demo step %1 (%2) did not finish in %3 s: %4")
                                        .arg(current_ + 1)
                                        .arg(step.name.isEmpty() ? QStringLiteral("no shot") : step.name)
                                        .arg(kStepTimeoutMs / 1000)
                                        .arg(done ? busy : QStringLiteral("its own condition never held"));
      poll_.stop();
      QCoreApplication::exit(1);
    }
    return;
  }
  // Three polls in a row: what the last one posted has landed.
  if (++quiet_ < 3) return;
  if (!step.name.isEmpty() && !Shoot(++shots_, step.name)) failed_ = true;
  Begin(current_ + 1);
}

bool DemoRunner::Shoot(int index, const QString& name) {
  QQuickWindow* window = app_.Window();
  if (!window || !QDir().mkpath(folder_)) return false;
  const QString path = QDir(folder_).filePath(QStringLiteral("%1-%2.png").arg(index, 2, 10, QLatin1Char('0')).arg(name));
  const QImage shot = window->grabWindow();
  if (shot.isNull() || !shot.save(path)) {
    qCWarning(lcUi) << "Demo screenshot failed:" << path;
    return false;
  }
  qCInfo(lcUi).noquote() << "Demo screenshot:" << path;
  return true;
}

bool DemoRunner::SavePicture(const QString& name, const QImage& picture) {
  if (picture.isNull() || !QDir().mkpath(folder_)) return failed_ = true, false;
  const QString path =
      QDir(folder_).filePath(QStringLiteral("%1-%2.png").arg(++shots_, 2, 10, QLatin1Char('0')).arg(name));
  if (!picture.save(path)) {
    qCWarning(lcUi) << "Demo picture failed:" << path;
    return failed_ = true, false;
  }
  qCInfo(lcUi).noquote() << "Demo picture:" << path;
  return true;
}

DemoRunner::Ready Shown(AppWindow& app, AppState state) {
  return [&app, state] { return app.Controller().GetAppState() == state && !app.Ui().loading->IsActive(); };
}

namespace {

using Ready = DemoRunner::Ready;

// The window at that size, and the scene laid out for it.
Ready Sized(AppWindow& app, QSize size) {
  return [&app, size] {
    QQuickWindow* w = app.Window();
    return w && w->size() == size && w->contentItem()->size() == QSizeF(size);
  };
}
// The confirmation dialog asks.
Ready Asking(AppWindow& app) {
  return [&app] { return app.Ui().uiAlerts->IsShowingConfirmation(); };
}
// Every condition holds.
Ready All(std::vector<Ready> all) {
  return [all] { return std::all_of(all.begin(), all.end(), [](const Ready& r) { return r(); }); };
}
// The gallery section with every thumbnail in.
Ready GalleryLoaded(AppWindow& app) {
  return [&app] {
    const UIStudioStart_Gallery& g = *app.Ui().uiStudioStart->gallerySection;
    if (!g.IsActive()) return false;
    for (int i = 0; i < g.boxes->rowCount(); ++i)
      if (!g.Box(i)->loaded()) return false;
    return true;
  };
}

// The motorcycle splashed from one tap on its paint, by the plain rule and cleaned, as halvane-cli
// makes them with and without --plain: 100% crops side by side, plain on the left.
QImage MotorcycleCrops(const QString& photos) {
  const QImage photo(photos + QStringLiteral("/motorcycle.png"));
  if (photo.isNull()) return {};
  const ImagePtr image = ImageFromQImage(photo);
  const int w = image->Width(), h = image->Height();
  const FilterList filters{Filter(Color::From32(image->GetPixel32(600, h - 1 - 280)), 0.3f)};
  const auto splash = [&](bool plain) {
    Image working(w, h);
    working.SetPixels32(image->Pixels32());
    if (plain) {
      SplashBake(filters).Run(working.WritePixels32(), w, h);
    } else {
      SplashBakeByMask(working.WritePixels32(), CleanMatchMask(image->Pixels32(), w, h, filters));
    }
    working.Apply();
    return QImageFromImage(SplashComposite(working));
  };
  const QImage plain = splash(true), cleaned = splash(false);
  // The tank and its lettering, the front fender against the shelves, the seat's edge and the rear
  // fender; counted from the top.
  const QRect crops[] = {{330, 150, 240, 130}, {480, 250, 240, 130}, {90, 170, 240, 130}};
  constexpr int kGap = 8, kLabel = 22;
  int width = 0, height = kLabel;
  for (const QRect& c : crops) width = std::max(width, 2 * c.width() + kGap), height += c.height() + kGap;
  QImage out(width, height, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter painter(&out);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 0, width / 2, kLabel), Qt::AlignCenter, QStringLiteral("--plain"));
  painter.drawText(QRect(width / 2, 0, width / 2, kLabel), Qt::AlignCenter, QStringLiteral("cleaned"));
  int y = kLabel;
  for (const QRect& c : crops) {
    painter.drawImage(QPoint(0, y), plain.copy(c));
    painter.drawImage(QPoint(c.width() + kGap, y), cleaned.copy(c));
    y += c.height() + kGap;
  }
  return out;
}

// Where the shown photo's pixel (x, y) is in the window, for taps the demo makes.
QPointF WindowPointOfPixel(RawImageView& view, int x, int y, int imageWidth, int imageHeight) {
  const QPointF item((x + 0.5) / imageWidth * view.width(), (1.0 - (y + 0.5) / imageHeight) * view.height());
  return view.mapToScene(item);
}

// A tap with the mouse, through the window's own event path.
void Tap(QQuickWindow& window, QPointF at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, at, window.mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &e);
  }
}

// A tap on the pixel (x, y) of the photo that `screen` shows from `studio`.
void TapPixel(AppWindow& app, const UIFilterScreen& screen, const PhotoStudio& studio, int x, int y) {
  RawImageView* view = screen.View();
  const ImagePtr photo = studio.GetOriginalTexture();
  if (view && photo) Tap(*app.Window(), WindowPointOfPixel(*view, x, y, photo->Width(), photo->Height()));
}
// The middle of the frame screen's photo, in window units.
QPointF ViewCentre(const UIStudioFrame& screen) {
  RawImageView* view = screen.View();
  return view ? view->mapToScene({view->width() / 2, view->height() / 2}) : QPointF();
}
void TapPixel(AppWindow& app, int x, int y) { TapPixel(app, *app.Ui().uiStudio, app.App().Splash(), x, y); }

void Mouse(QQuickWindow& window, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, at, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &e);
}

// Where the manual screen shows the photo's pixel (x, y), in window units.
QPointF ManualPoint(AppWindow& app, int x, int y) {
  RawImageView* view = app.Ui().uiStudioManual->View();
  const ImagePtr photo = app.App().Splash().GetOriginalTexture();
  if (!view || !photo) {
    qCWarning(lcUi) << "Demo: the manual screen shows no photo to touch";
    return {};
  }
  return WindowPointOfPixel(*view, x, y, photo->Width(), photo->Height());
}

// A stroke with the mouse along a row of the photo; `release` false leaves the finger down.
void Stroke(AppWindow& app, int x0, int x1, int y, bool release) {
  QQuickWindow& w = *app.Window();
  Mouse(w, QEvent::MouseButtonPress, ManualPoint(app, x0, y), Qt::LeftButton);
  for (int x = x0; x <= x1; x += 6) Mouse(w, QEvent::MouseMove, ManualPoint(app, x, y), Qt::LeftButton);
  if (release) Mouse(w, QEvent::MouseButtonRelease, ManualPoint(app, x1, y), Qt::NoButton);
}

// The item of that name in the scene, by the items' tree (a Repeater's rows are found too).
QQuickItem* FindItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = FindItem(child, name)) return found;
  return nullptr;
}

// The back key, as the window gets it.
void Escape(AppWindow& app) {
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(app.Window(), &escape);
}

void Wheel(QQuickWindow& window, QPointF at, int steps) {
  QWheelEvent e(at, window.mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&window, &e);
}

}  // namespace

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
  // keeps them whole. The picture comes from the tests' pictures, when the demo script names them.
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
  demo.AddStep({QStringLiteral("tall-1080x2400-manual"), [&app] { app.Ui().uiTopBar->nextButton->click(); }, Shown(app, AppState::Manual)});
  demo.AddStep({QStringLiteral("tall-720x1600-manual"), [&app] { app.Window()->resize(720, 1600); }, Sized(app, {720, 1600})});
  demo.AddStep({QStringLiteral("tall-720x1600-splash"), [&app] { app.Controller().Back(); }, Shown(app, AppState::Studio)});
  // A phone turned sideways: every screen, the controls beside the photo, nothing cut off.
  const QSize turned(1560, 720);
  demo.AddStep({QStringLiteral("landscape-1560x720-splash"), [&app, turned] { app.Window()->resize(turned); }, Sized(app, turned)});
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
                  UIStudioStart_Gallery& g = *app.Ui().uiStudioStart->gallerySection;
                  if (g.boxes->rowCount() > 0) g.Box(0)->openButton->click();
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
