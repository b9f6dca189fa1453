#include "support/scene_find.h"
#include "app/app_composition.h"
#include "app/app_window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cmath>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "app/app_controller.h"
#include "core/color_pack.h"
#include "core/splash_grey_reference.h"
#include "core/swap_palette.h"
#include "platform/fakes/log_capture.h"
#include "platform/frame_clock.h"
#include "platform/services.h"
#include "render/raw_image_view.h"
#include "studios/studio_splash.h"
#include "studios/studio_frame.h"
#include "studios/studio_manual.h"
#include "studios/studio_swap.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "ui/ui_controller.h"

using namespace halvane;
using halvane::test::FindIn;
using halvane::test::WaitFor;

namespace {
QRgb Pixel(const QImage& img, QPointF logical, qreal dpr) {
  return img.pixel(int(logical.x() * dpr), int(logical.y() * dpr)) & 0xffffff;
}
int Distance(QRgb a, QRgb b) {
  return std::max(
      {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}
// Where the splash screen shows the photo's pixel (x, y), in window units.
QPointF OnScreen(AppWindow& app, const Image& photo, float x, float y) {
  RawImageView* view = app.Ui().uiStudio->View();
  return view->mapToScene(
      {(x + 0.5) / photo.Width() * view->width(), (1 - (y + 0.5) / photo.Height()) * view->height()});
}
}  // namespace

// Counts the window system's exposes and resizes of a window.
struct ExposeCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Expose || e->type() == QEvent::Resize) ++count;
    return false;
  }
};

class AppWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Start());
    ASSERT_NE(app.Window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Window()));
  }
  AppWindow app;
};

TEST_F(AppWindowTest, OpensPhoneSizedOnTheStartScreen) {
  QQuickWindow* w = app.Window();
  EXPECT_EQ(w->size(), QSize(540, 960));
  EXPECT_EQ(app.App().Links().services.clock, &app.Clock());
  EXPECT_EQ(app.Controller().GetAppState(), AppState::Start);
  EXPECT_TRUE(app.Ui().uiStudioStart->IsActive());
  EXPECT_FALSE(app.Ui().loading->IsActive());
  // At rest the frame clock stops: no frame ticks and the window asks for no new picture.
  // Once the first pictures are up (images load, the window is exposed), a whole second passes
  // without a frame of the clock; a scene that animated would draw some 30 pictures meanwhile.
  int pictures = 0;
  QObject::connect(w, &QQuickWindow::frameSwapped, w, [&] { ++pictures; });
  QElapsedTimer quiet;
  quiet.start();
  int seen = 0;
  ASSERT_TRUE(WaitFor([&] {
    if (pictures != seen) {
      seen = pictures;
      quiet.restart();
    }
    return quiet.elapsed() > 800 && !app.Clock().IsRunning();
  }));
  const auto frames = app.Clock().FrameCount();
  pictures = 0;
  ExposeCounter exposes;
  w->installEventFilter(&exposes);
  QTest::qWait(1000);
  w->removeEventFilter(&exposes);
  EXPECT_EQ(app.Clock().FrameCount(), frames);
  // None of the app's own: only those of the window system exposing the window again (other
  // tests' windows come and go on the shared X server).
  EXPECT_LE(pictures, exposes.count) << exposes.count << " exposes";
}

TEST_F(AppWindowTest, TheSplashStudioShowsTheBuiltInPictureGreyThenInColourWhereAFilterMatches) {
  app.StartEditing(StudioEditMode::Splash);
  ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Studio; }));
  ASSERT_TRUE(WaitFor([&] { return !app.Ui().loading->IsActive(); }));
  ASSERT_TRUE(app.Ui().uiStudio->IsActive());
  const ImagePtr photo = app.App().Splash().GetOriginalTexture();
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(app.App().Splash().GetOriginalPhotoName(), "test_tavrinok");

  QQuickWindow* w = app.Window();
  const qreal dpr = w->devicePixelRatio();
  const Color32 red = photo->GetPixel32(100, 149);  // the saucer
  const Color32 corner = photo->GetPixel32(10, 10);
  auto greyOf = [](Color32 c) {
    const int l = Color::ToByte(Luminance(c.r / 255.f, c.g / 255.f, c.b / 255.f));
    return qRgb(l, l, l);
  };
  ASSERT_TRUE(WaitFor([&] {
    return Distance(Pixel(w->grabWindow(), OnScreen(app, *photo, 100, 149), dpr), greyOf(red)) <= 12;
  }));
  // Upright: the photo's bottom-left corner is at the view's bottom-left.
  EXPECT_LE(Distance(Pixel(w->grabWindow(), OnScreen(app, *photo, 10, 10), dpr), greyOf(corner)), 12);

  app.App().Splash().PrepareColorsAsync({Filter(Color::From32(red), InitialSpread)});
  ASSERT_TRUE(WaitFor([&] {
    return Distance(Pixel(w->grabWindow(), OnScreen(app, *photo, 100, 149), dpr),
                    qRgb(red.r, red.g, red.b)) <= 12;
  }));
}

// The canvas' shorter side is 1080 units and its longer one follows the window, upright or turned;
// a window squarer than 9:16 letterboxes the canvas.
TEST_F(AppWindowTest, TheCanvasTakesTheWindowsAspectAndLetterboxesOnlySquarerWindows) {
  QQuickWindow* w = app.Window();
  QQuickItem* canvas = w->findChild<QQuickItem*>("canvas");
  ASSERT_NE(canvas, nullptr);
  struct Case {
    QSize window;
    double canvasW, canvasH;
    bool bars;  // left and right, or above and below
  };
  const Case cases[] = {{{1000, 500}, 2160, 1080, false},
                        {{1000, 800}, 1920, 1080, true},
                        {{540, 1200}, 1080, 2400, false},
                        {{540, 700}, 1080, 1920, true}};
  for (const Case& c : cases) {
    w->resize(c.window);
    ASSERT_TRUE(WaitFor([&] { return w->size() == c.window && std::abs(canvas->width() - c.canvasW) < 1e-6 && std::abs(canvas->height() - c.canvasH) < 1e-6; }));
    EXPECT_NEAR(canvas->height(), c.canvasH, 1e-6) << c.window.width() << "x" << c.window.height();
    const double scale = std::min(c.window.width() / c.canvasW, c.window.height() / c.canvasH);
    ASSERT_TRUE(WaitFor([&] { return std::abs(canvas->scale() - scale) < 1e-9; }));
    const qreal dpr = w->devicePixelRatio();
    const bool wide = c.window.width() > c.window.height();
    const QPointF edge = wide ? QPointF(c.window.width() / 2.0, 3) : QPointF(3, c.window.height() / 2.0);
    // Under the threaded loop the first frame at a new size may still be on its way.
    EXPECT_TRUE(WaitFor([&] { return (Pixel(w->grabWindow(), edge, dpr) == 0x000000u) == c.bars; }))
        << c.window.width() << "x" << c.window.height();
  }
}

namespace {
// Items by name through the visual tree, delegates of views included.
QQuickItem* Find(QQuickWindow* w, const char* name) {
  return FindIn(w->contentItem(), QString::fromLatin1(name));
}
QPoint CentreOf(QQuickItem* item) {
  return item->mapToScene({item->width() / 2, item->height() / 2}).toPoint();
}
}  // namespace

// The real scene bound to its C++ objects: taps on QML items reach the C++ handlers, C++ changes show.
TEST_F(AppWindowTest, TheSplashScreensQmlDrivesAndFollowsItsCppObjects) {
  QQuickWindow* w = app.Window();
  app.StartEditing(StudioEditMode::Splash);
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudio->IsActive() && !app.Ui().loading->IsActive(); }));
  UIStudioSplash& screen = *app.Ui().uiStudio;

  // A tap on the photo fills the swatches; a tap on the first swatch adds its colour as a filter.
  QQuickItem* photo = Find(w, "imagePointer");
  ASSERT_NE(photo, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(photo));
  ASSERT_TRUE(WaitFor([&] { return screen.Preselect(0)->colorImage->GetColor() != (Color{1, 1, 1, 1}); }));
  QQuickItem* list = Find(w, "colorBoxes");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->property("count").toInt(), 0);
  QQuickItem* swatch = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (swatch = Find(w, "swatch0")) != nullptr; }));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(swatch));
  ASSERT_TRUE(WaitFor([&] { return int(screen.ColorBoxes().size()) == 1; }));
  ASSERT_TRUE(
      WaitFor([&] { return list->property("count").toInt() == 1; }));  // the C++ row shows in the QML list

  // The remove button asks through the dialog; the dialog's OK reaches the C++ callback.
  QQuickItem* remove = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    return (remove = Find(w, "removeButton")) != nullptr;
  }));  // the row's delegate comes at the list's layout
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(remove));
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiAlerts->IsShowingConfirmation(); }));
  QQuickItem* text = Find(w, "dialogText");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    return text->property("text").toString() == QString("Are you sure to remove this color filter?");
  }));
  QQuickItem* ok = Find(w, "acceptButton");
  ASSERT_TRUE(WaitFor([&] { return ok->isVisible(); }));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(ok));
  ASSERT_TRUE(WaitFor([&] { return screen.ColorBoxes().empty(); }));
  ASSERT_TRUE(WaitFor([&] { return list->property("count").toInt() == 0; }));

  // The top bar's Next reaches the flow.
  QQuickItem* next = Find(w, "nextButton");
  ASSERT_NE(next, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(next));
  ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Manual; }));
}

// The manual screen's QML: Undo and Redo reach the studio, and Redo is greyed out and takes no
// press while there is nothing to redo; ten strokes survive Back and Next and undo one by one.
TEST_F(AppWindowTest, TheManualScreensUndoAndRedoStepThroughTheStrokes) {
  QQuickWindow* w = app.Window();
  app.StartEditing(StudioEditMode::Splash);
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudio->IsActive() && !app.Ui().loading->IsActive(); }));
  app.Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioManual->IsActive() && !app.Ui().loading->IsActive(); }));
  StudioManual& studio = app.App().Manual();
  QQuickItem* photo = Find(w, "manualPointer");
  QQuickItem* undo = Find(w, "toolUndo");
  QQuickItem* redo = Find(w, "toolRedo");
  ASSERT_TRUE(photo && undo && redo);
  EXPECT_LT(redo->opacity(), 0.5);
  EXPECT_LT(undo->opacity(), 0.5);  // nothing to undo yet: greyed out

  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(photo));  // a stroke of one dab
  ASSERT_TRUE(WaitFor([&] { return studio.CanUndoMove(); }));
  EXPECT_DOUBLE_EQ(undo->opacity(), 1.0);
  const auto stroked = studio.WorkingImage()->Pixels32();
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(redo));  // nothing to redo: no effect
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(undo));
  ASSERT_TRUE(WaitFor([&] { return !studio.CanUndoMove(); }));
  const auto bake = studio.WorkingImage()->Pixels32();
  EXPECT_NE(bake, stroked);
  ASSERT_TRUE(WaitFor([&] { return redo->opacity() == 1.0; }));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(redo));
  ASSERT_TRUE(WaitFor([&] { return studio.CanUndoMove(); }));
  EXPECT_EQ(studio.WorkingImage()->Pixels32(), stroked);
  EXPECT_EQ(studio.Edit().Strokes().size(), 1u);
  ASSERT_TRUE(WaitFor([&] { return redo->opacity() < 0.5; }));

  // Ten strokes in all, then Back to the splash screen and Next again: all ten are there, and
  // they undo one by one.
  const QPoint centre = CentreOf(photo);
  std::vector<std::vector<Color32>> masks{bake, stroked};  // by the number of strokes in effect
  for (int s = 2; s <= 10; ++s) {
    const QPoint at = centre + QPoint(-150 + 25 * s, (s % 3) * 40 - 40);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseMove(w, at + QPoint(20, 10));
    QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(20, 10));
    ASSERT_TRUE(WaitFor([&] { return studio.Edit().AppliedCount() == std::size_t(s); })) << s;
    masks.push_back(studio.WorkingImage()->Pixels32());
  }
  const ManualEdit edit = studio.Edit();
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(Find(w, "backButton")));
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudio->IsActive() && !app.Ui().loading->IsActive(); }));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(Find(w, "nextButton")));
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioManual->IsActive() && !app.Ui().loading->IsActive(); }));
  EXPECT_EQ(studio.Edit(), edit);
  EXPECT_EQ(studio.WorkingImage()->Pixels32(), masks.back());
  for (int s = 9; s >= 0; --s) {
    QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(undo));
    ASSERT_TRUE(WaitFor([&] { return studio.Edit().AppliedCount() == std::size_t(s); })) << s;
    EXPECT_EQ(studio.WorkingImage()->Pixels32(), masks[s]) << s;
  }
}

// The swap screen's QML: a swatch adds a row, the row's destination opens the picker, a cell
// chooses, the black-and-white button reaches the studio.
TEST_F(AppWindowTest, TheSwapScreensQmlDrivesItsRowsAndPicker) {
  QQuickWindow* w = app.Window();
  app.StartEditing(StudioEditMode::SwapColor);
  // The first swap frame compiles and runs the swap's shader; on the software renderer of a loaded
  // machine under the sanitizers that alone can take seconds.
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioSwap->IsActive() && !app.Ui().loading->IsActive(); }, 30000));
  UIStudioSwap& screen = *app.Ui().uiStudioSwap;

  QQuickItem* photo = Find(w, "imagePointer");
  ASSERT_NE(photo, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(photo));
  ASSERT_TRUE(WaitFor([&] { return screen.Preselect(0)->colorImage->GetColor() != (Color{1, 1, 1, 1}); }));
  QQuickItem* swatch = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (swatch = Find(w, "swatch0")) != nullptr; }));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(swatch));
  ASSERT_TRUE(WaitFor([&] { return screen.ColorBoxes().size() == 1u; }));

  QQuickItem* dest = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dest = Find(w, "destinySwatch")) != nullptr; }));
  EXPECT_EQ(Find(w, "pickerSheet"), nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(dest));
  ASSERT_TRUE(WaitFor([&] { return Find(w, "pickerSheet") != nullptr; }));
  // The picker opens on the row's destination, the first blue, ringed and in view; cells are big
  // enough for a finger.
  QQuickItem* scroll = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (scroll = Find(w, "pickerScroll")) != nullptr; }));
  const int blue = 16 * kSwapPaletteShades + 15;
  QQuickItem* cell = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (cell = Find(w, ("pick" + std::to_string(blue)).c_str())) != nullptr; }));
  EXPECT_GE(cell->width(), 100);
  EXPECT_GE(cell->height(), 100);
  auto inView = [&](QQuickItem* item) {
    const QRectF r = item->mapRectToScene(item->boundingRect()), v = scroll->mapRectToScene(scroll->boundingRect());
    return v.contains(r);
  };
  EXPECT_TRUE(inView(cell));
  EXPECT_NE(FindIn(cell, QStringLiteral("chosenRing")), nullptr);
  // The 384 colours and, at the top of the sheet, 16 neutrals from black to white.
  for (int i = 0; i < 384; i += 97) EXPECT_NE(Find(w, ("pick" + std::to_string(i)).c_str()), nullptr) << i;
  EXPECT_EQ(Find(w, "pick384"), nullptr);
  QQuickItem* white = Find(w, "neutral15");
  ASSERT_NE(white, nullptr);
  ASSERT_NE(Find(w, "neutral0"), nullptr);
  EXPECT_LT(white->mapToScene({0, 0}).y(), cell->mapToScene({0, 0}).y() + scroll->property("contentY").toReal());
  scroll->setProperty("contentY", 0);
  ASSERT_TRUE(WaitFor([&] { return inView(white); }));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(white));
  ASSERT_TRUE(WaitFor([&] { return Find(w, "pickerSheet") == nullptr; }));
  EXPECT_EQ(screen.ColorBoxes().front()->Pack()->destination, (Color{1, 1, 1, 1}));

  // The black-and-white button shows its state and says it.
  QQuickItem* bw = Find(w, "blackAndWhite");
  ASSERT_NE(bw, nullptr);
  ASSERT_TRUE(app.App().Swap().IsBlackAndWhiteMode());
  auto accessibleName = [&] {
    // The Accessible attached object is a child of its item.
    for (QObject* child : bw->children())
      if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
        return child->property("name").toString();
    return QString();
  };
  EXPECT_TRUE(bw->property("highlighted").toBool());
  EXPECT_EQ(accessibleName(), QStringLiteral("Black and white: on"));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(bw));
  ASSERT_TRUE(WaitFor([&] { return !app.App().Swap().IsBlackAndWhiteMode(); }));
  ASSERT_TRUE(WaitFor([&] { return !bw->property("highlighted").toBool(); }));
  EXPECT_EQ(accessibleName(), QStringLiteral("Black and white: off"));
}

// The frame screen's QML: a frame button applies its frame, a mouse drag moves it, the swap
// button swaps its areas.
TEST_F(AppWindowTest, TheFrameScreensQmlDrivesTheStudio) {
  QQuickWindow* w = app.Window();
  app.StartEditing(StudioEditMode::Frame);
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioFrame->IsActive() && !app.Ui().loading->IsActive(); }));
  StudioFrame& studio = app.App().Frame();
  ASSERT_EQ(studio.CurrentFrame(), studio.AvailableFrames().front());

  QQuickItem* heart = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (heart = Find(w, "frame1")) != nullptr; }));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(heart));
  ASSERT_TRUE(WaitFor([&] { return studio.CurrentFrame() == studio.AvailableFrames().at(1); }));

  QQuickItem* photo = Find(w, "framePointer");
  ASSERT_NE(photo, nullptr);
  const QPoint from = CentreOf(photo);
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  for (int i = 1; i <= 5; ++i) QTest::mouseMove(w, from + QPoint(10 * i, 0));
  QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(50, 0));
  ASSERT_TRUE(WaitFor([&] { return studio.Offset().x < 0.f; }));  // the frame follows the mouse right

  QQuickItem* swap = Find(w, "swapAreas");
  ASSERT_NE(swap, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(swap));
  ASSERT_TRUE(WaitFor([&] { return studio.IsSwapped(); }));
}

// Each screen is built the first time it shows: the publish screen, made only when the edit moves
// on to it, shows the edited picture all the same, at its size.
TEST_F(AppWindowTest, ThePublishScreenBuiltOnItsFirstShowShowsThePicture) {
  QQuickWindow* w = app.Window();
  app.StartEditing(StudioEditMode::Frame);
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioFrame->IsActive() && !app.Ui().loading->IsActive(); }));
  EXPECT_EQ(Find(w, "publishView"), nullptr);
  app.Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioPublish->IsActive() && !app.Ui().loading->IsActive(); }));
  QQuickItem* view = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (view = Find(w, "publishView")) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return view->property("hasPicture").toBool(); }));
  EXPECT_GT(view->width(), 0);
  EXPECT_GT(view->height(), 0);
}

// The start screen's QML: a mode card opens the panel, its gallery button opens the photo picker,
// whose "Browse files…" opens the file dialog, and the picked file (here accepted in the dialog's
// place) becomes the photo of the edit.
TEST_F(AppWindowTest, TheStartScreenPicksAPhotoThroughThePickerAndTheFileDialog) {
  QQuickWindow* w = app.Window();
  QQuickItem* card = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (card = Find(w, "modeSplash")) != nullptr; }));
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(card));
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioStart->startSection->selectPhotoPanel->active(); }));
  QQuickItem* pick = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (pick = Find(w, "pickGallery")) != nullptr; }));
  QSignalSpy opened(app.Ui().filePicker, &UIFilePicker::openRequested);
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(pick));
  QQuickItem* browse = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (browse = Find(w, "pickerBrowse")) != nullptr && browse->isVisible(); }));
  ASSERT_TRUE(app.Ui().photoPicker->IsOpen());
  QTest::mouseClick(w, Qt::LeftButton, {}, CentreOf(browse));
  ASSERT_TRUE(WaitFor([&] { return opened.count() == 1; }));
  EXPECT_FALSE(app.Ui().photoPicker->IsActive());
  app.Ui().filePicker->accepted(QUrl::fromLocalFile(PhotoPath("chelsea.png")));
  ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Studio; }));
  ASSERT_NE(app.Controller().GetInitialTexture(), nullptr);
  EXPECT_EQ(app.Controller().GetInitialTexture()->Width(), 451);
  EXPECT_EQ(app.App().Splash().GetOriginalPhotoName(), "");
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudio->IsActive() && !app.Ui().uiStudioStart->IsActive(); }));
}

// The command line's photo: in the mode given, through the start screen's intake; one that cannot
// be read leaves the intake's message and the start screen.
TEST_F(AppWindowTest, StartEditingOnAPhotoFileOpensItInThatModeAndAnUnreadableOneStaysOnTheStartScreen) {
  LogCapture log;
  const QString missing = PhotoPath("no-such-photo.jpg");
  app.StartEditing(StudioEditMode::Frame, missing);  // decoded on a worker: the answer comes later
  ASSERT_TRUE(WaitFor([&] { return log.Contains("Couldn't load texture from " + missing); }));
  ASSERT_TRUE(WaitFor([&] { return !app.Ui().loading->IsActive(); }));
  EXPECT_TRUE(app.Ui().uiInfo->IsActive());
  QTest::qWait(100);
  EXPECT_EQ(app.Controller().GetAppState(), AppState::Start);
  EXPECT_TRUE(app.Ui().uiStudioStart->IsActive());

  ASSERT_TRUE(app.StartEditing(StudioEditMode::Frame, PhotoPath("chelsea.png")));
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioFrame->IsActive() && !app.Ui().loading->IsActive(); }));
  ASSERT_NE(app.App().Frame().Photo(), nullptr);
  EXPECT_EQ(app.App().Frame().Photo()->Width(), 451);
}
