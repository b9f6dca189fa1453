// The real scene at phone sizes, upright and turned: the photo takes the room the top bar and the
// controls leave, and nothing lies outside the window.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <cmath>
#include <functional>

#include "app/app_composition.h"
#include "app/app_controller.h"
#include "app/app_window.h"
#include "render/raw_image_view.h"
#include "support/pictures.h"
#include "support/scene_find.h"
#include "support/wait_for.h"
#include "ui/ui_controller.h"

using namespace halvane;
using halvane::test::WaitFor;

namespace {

const QSize kSizes[] = {{720, 1600}, {1080, 2400}, {1080, 1920}, {1600, 720}, {360, 640}};

QRectF SceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Window()));
  }
  // Resizes the window and waits until the scene has laid out for it.
  // (Every size here is 9:16 or longer: a canvas unit is the shorter side over 1080.)
  void Resize(QSize size) {
    app.Window()->resize(size);
    const QQuickItem* canvas = app.Window()->findChild<QQuickItem*>("canvas");
    const double scale = std::min(size.width(), size.height()) / 1080.0;
    ASSERT_TRUE(WaitFor([&] { return app.Window()->size() == size && std::abs(canvas->scale() - scale) < 1e-9; }));
    QTest::qWait(30);
  }
  bool AtRest(AppState state) { return app.Controller().GetAppState() == state && !app.Ui().loading->IsActive(); }
  void Open(StudioEditMode mode, ImagePtr photo) {
    app.Controller().SetInitialTexture(std::move(photo));
    app.StartEditing(mode);
    ASSERT_TRUE(WaitFor([&] { return AtRest(AppState::Studio); }));
  }
  void BackToStart() {
    while (!AtRest(AppState::Start)) {
      app.Controller().Back();
      ASSERT_TRUE(WaitFor([&] { return !app.Ui().loading->IsActive(); }));
      if (app.Ui().uiAlerts->IsShowingConfirmation()) app.Ui().uiAlerts->confirmation->acceptButton->click();
      ASSERT_TRUE(WaitFor([&] { return !app.Ui().loading->IsActive(); }));
    }
  }
  // Every visible item of the scene inside the window; what a clipping item holds is its own.
  void ExpectAllInside(QQuickItem* item, const QString& where) {
    if (!item->isVisible() || item->opacity() == 0) return;
    const QRectF window(QPointF(0, 0), QSizeF(app.Window()->size()));
    const QRectF r = SceneRect(item);
    if (r.width() > 0 && r.height() > 0) {
      EXPECT_TRUE(window.adjusted(-1, -1, 1, 1).contains(r))
          << where.toStdString() << ": " << item->metaObject()->className() << " '" << item->objectName().toStdString()
          << "' at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    if (item->clip()) return;
    for (QQuickItem* child : item->childItems()) ExpectAllInside(child, where);
  }

  AppWindow app;
};

}  // namespace

// At every size, upright and turned, the view keeps the photo's proportions and fills its area
// along one side; the area spans the window's width upright (under the top bar) and its height
// turned. On a 9:20 phone a 3:4 photo covers at least half the screen and a 4:3 one its width.
TEST_F(LayoutTest, ThePhotoFillsTheRoomTheControlsLeaveAtEverySizeAndTurn) {
  struct Screen {
    const char* name;
    StudioEditMode mode;
    bool publish;  // on to the publish step first
    RawImageView* (*view)(AppWindow&);
  };
  const Screen screens[] = {
      {"splash", StudioEditMode::Splash, false, [](AppWindow& a) { return a.Ui().uiStudio->View(); }},
      {"swap", StudioEditMode::SwapColor, false, [](AppWindow& a) { return a.Ui().uiStudioSwap->View(); }},
      {"frame", StudioEditMode::Frame, false, [](AppWindow& a) { return a.Ui().uiStudioFrame->View(); }},
      {"publish", StudioEditMode::Frame, true, [](AppWindow& a) { return a.Ui().uiStudioPublish->View(); }},
  };
  for (const QSize photoSize : {QSize(300, 400), QSize(400, 300)}) {
    for (const Screen& s : screens) {
      Resize({540, 960});
      Open(s.mode, test::Uniform(photoSize.width(), photoSize.height(), {40, 90, 230, 255}));
      if (s.publish) {
        app.Controller().Next();
        ASSERT_TRUE(WaitFor([&] { return AtRest(AppState::Publish); }));
      }
      RawImageView* view = s.view(app);
      ASSERT_NE(view, nullptr) << s.name;
      for (const QSize size : kSizes) {
        Resize(size);
        const std::string at = std::string(s.name) + " " + std::to_string(photoSize.width()) + "x" +
                               std::to_string(photoSize.height()) + " at " + std::to_string(size.width()) + "x" +
                               std::to_string(size.height());
        const QQuickItem* area = view->parentItem();
        ASSERT_TRUE(WaitFor([&] {
          return view->width() > 0 && (std::abs(view->width() - area->width()) < 0.5 ||
                                       std::abs(view->height() - area->height()) < 0.5);
        })) << at;
        const QRectF v = SceneRect(view), a = SceneRect(area);
        EXPECT_NEAR(v.width() / v.height(), double(photoSize.width()) / photoSize.height(), 2e-3) << at;
        EXPECT_LE(v.width(), a.width() + 0.5) << at;
        EXPECT_LE(v.height(), a.height() + 0.5) << at;
        EXPECT_NEAR(v.center().x(), a.center().x(), 0.5) << at;
        EXPECT_NEAR(v.center().y(), a.center().y(), 0.5) << at;
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-0.5, -0.5, 0.5, 0.5).contains(a)) << at;
        // The room under the top bar (160 units) to the window's edges, less the controls'.
        const double unit = std::min(size.width(), size.height()) / 1080.0;
        EXPECT_NEAR(a.top(), 160 * unit, 20 * unit + 0.5) << at;
        if (size.width() > size.height()) {
          EXPECT_NEAR(a.bottom(), size.height(), 20 * unit + 0.5) << at;
        } else if (!s.publish) {
          EXPECT_NEAR(a.width(), size.width(), 0.5) << at;
        }
        if (size == QSize(1080, 2400) && !s.publish) {
          if (photoSize.width() < photoSize.height()) {
            EXPECT_GE(v.width() * v.height(), 0.5 * size.width() * size.height()) << at;
          } else {
            EXPECT_NEAR(v.width(), size.width(), 0.5) << at;
          }
        }
      }
      BackToStart();
    }
  }
}

// A phone turned sideways (1560 x 720): the start screen and every edit screen, all of it inside
// the window. The window takes a phone's sideways size in logical units too (780 x 360).
TEST_F(LayoutTest, NothingLiesOutsideTheWindowOnAPhoneTurnedSideways) {
  QQuickItem* root = app.Window()->contentItem();
  Resize({780, 360});
  ExpectAllInside(root, "start at 780 x 360");
  Resize({1560, 720});
  ExpectAllInside(root, "start");
  app.Ui().uiStudioStart->gallerySectionButton->click();
  ASSERT_TRUE(WaitFor([&] { return app.Ui().uiStudioStart->gallerySection->IsActive(); }));
  QTest::qWait(30);
  ExpectAllInside(root, "gallery");
  app.Ui().uiStudioStart->settingsSectionButton->click();
  QTest::qWait(30);
  ExpectAllInside(root, "settings");
  app.Ui().uiStudioStart->startSectionButton->click();

  Open(StudioEditMode::Splash, test::Uniform(400, 300, {200, 40, 40, 255}));
  ExpectAllInside(root, "splash");
  app.Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return AtRest(AppState::Manual); }));
  ExpectAllInside(root, "manual");
  app.Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return AtRest(AppState::Publish); }));
  ExpectAllInside(root, "publish");
  BackToStart();
  Open(StudioEditMode::SwapColor, test::Uniform(300, 400, {200, 40, 40, 255}));
  ExpectAllInside(root, "swap");
  BackToStart();
  Open(StudioEditMode::Frame, test::Uniform(300, 400, {200, 40, 40, 255}));
  ExpectAllInside(root, "frame");
}

// A filter row made by a touch: its swatches, spread slider, scope toggle and remove button lie side
// by side inside the row, the slider still long enough to drag, upright and turned, in both modes.
TEST_F(LayoutTest, AFilterRowHoldsItsScopeToggleBesideTheSliderAtEverySize) {
  struct Mode {
    const char* name;
    StudioEditMode mode;
    UIFilterScreen* (*screen)(AppWindow&);
  };
  const Mode modes[] = {
      {"splash", StudioEditMode::Splash, [](AppWindow& a) -> UIFilterScreen* { return a.Ui().uiStudio; }},
      {"swap", StudioEditMode::SwapColor, [](AppWindow& a) -> UIFilterScreen* { return a.Ui().uiStudioSwap; }},
  };
  for (const Mode& m : modes) {
    Resize({540, 960});
    Open(m.mode, test::Uniform(400, 300, {200, 40, 40, 255}));
    m.screen(app)->AddNewColorBoxAt(Color::From32(Color32{200, 40, 40, 255}), Vec2{0.5f, 0.5f});
    for (const QSize size : kSizes) {
      Resize(size);
      const std::string at = std::string(m.name) + " at " + std::to_string(size.width()) + "x" + std::to_string(size.height());
      QQuickItem* toggle = nullptr;
      // A list's delegates are the list's visual children only: searched item by item.
      const std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("scopeToggle") && item->isVisible()) toggle = item;
        for (QQuickItem* child : item->childItems()) find(child);
      };
      ASSERT_TRUE(WaitFor([&] {
        find(app.Window()->contentItem());
        return toggle != nullptr;
      })) << at;
      QQuickItem* row = toggle->parentItem();
      QQuickItem* slider = nullptr;
      QQuickItem* remove = nullptr;
      for (QQuickItem* child : row->childItems()) {
        if (child->objectName() == QLatin1String("spreadSlider")) slider = child;
        if (child->objectName() == QLatin1String("removeButton")) remove = child;
      }
      ASSERT_TRUE(slider && remove) << at;
      const QRectF r = SceneRect(row), t = SceneRect(toggle), s = SceneRect(slider), x = SceneRect(remove);
      for (const QRectF& part : {t, s, x}) EXPECT_TRUE(r.adjusted(-0.5, -0.5, 0.5, 0.5).contains(part)) << at;
      EXPECT_LE(s.right(), t.left() + 0.5) << at;
      EXPECT_LE(t.right(), x.left() + 0.5) << at;
      EXPECT_GE(slider->width(), 200) << at << ": the slider, in canvas units";
      EXPECT_EQ(toggle->property("text").toString(), QStringLiteral("Only here")) << at;
    }
    BackToStart();
  }
}

// The compare buttons and the Gray slider on the splash, swap, manual and frame screens, at every size
// upright and turned: inside the window, at least 48 dp (140 canvas units) to touch, and clear of
// each other and of the screen's other controls.
TEST_F(LayoutTest, TheCompareControlsFitAndOverlapNothingAtEverySizeAndTurn) {
  const char* const mine[] = {"splitView", "showSelection", "greyStrength"};
  const char* const others[] = {"showOriginal", "infoButton", "blackAndWhite", "swatch0", "swatch1", "swatch2",
                                "swatch3", "swatch4", "colorBoxes", "manualInfo", "toolDraw", "toolRedo", "photoArea",
                                "swapAreas", "gestureHint", "frames"};
  struct Screen {
    const char* name;
    StudioEditMode mode;
    bool manual;
    int controls;  // how many of `mine` it has, from the first
  };
  QQuickItem* root = app.Window()->contentItem();
  for (const Screen& s : {Screen{"splash", StudioEditMode::Splash, false, 3}, Screen{"swap", StudioEditMode::SwapColor, false, 3},
                          Screen{"manual", StudioEditMode::Splash, true, 2}, Screen{"frame", StudioEditMode::Frame, false, 1}}) {
    Resize({540, 960});
    Open(s.mode, test::Uniform(400, 300, {200, 40, 40, 255}));
    if (s.manual) {
      app.Controller().Next();
      ASSERT_TRUE(WaitFor([&] { return AtRest(AppState::Manual); }));
    }
    for (const QSize size : kSizes) {
      Resize(size);
      const std::string at = std::string(s.name) + " at " + std::to_string(size.width()) + "x" + std::to_string(size.height());
      const double unit = std::min(size.width(), size.height()) / 1080.0;
      const QRectF window(QPointF(0, 0), QSizeF(size));
      std::vector<std::pair<std::string, QRectF>> placed;
      for (int i = 0; i < int(std::size(mine)); ++i) {
        const char* name = mine[i];
        QQuickItem* item = test::FindIn(root, QString::fromLatin1(name));
        if (i >= s.controls) {
          EXPECT_EQ(item, nullptr) << at << ": no " << name << " here";
          continue;
        }
        ASSERT_NE(item, nullptr) << at << ": " << name;
        // Between two sizes of one width the canvas keeps its scale: the wait is for the layout.
        EXPECT_TRUE(WaitFor([&] { return window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(SceneRect(item)); }))
            << at << ": " << name;
        const QRectF r = SceneRect(item);
        EXPECT_GE(std::min(r.width(), r.height()), 140 * unit - 0.5) << at << ": " << name;
        for (const auto& [other, rect] : placed)
          EXPECT_FALSE(r.intersects(rect)) << at << ": " << name << " over " << other;
        placed.emplace_back(name, r);
      }
      for (const char* name : others) {
        QQuickItem* item = test::FindIn(root, QString::fromLatin1(name));
        if (!item) continue;
        const QRectF r = SceneRect(item);
        for (const auto& [own, rect] : placed)
          EXPECT_FALSE(r.intersects(rect.adjusted(0.5, 0.5, -0.5, -0.5))) << at << ": " << own << " over " << name;
      }
    }
    BackToStart();
  }
}
