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

namespace halvane::demo {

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

namespace {
QQuickItem* FindShown(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = FindShown(child, name)) return found;
  return nullptr;
}
}  // namespace

void DragDivider(AppWindow& app, double share) {
  QQuickWindow& w = *app.Window();
  QQuickItem* line = FindShown(w.contentItem(), QStringLiteral("splitDivider"));
  if (!line || !line->parentItem()) {
    qCWarning(lcUi) << "Demo: no split divider shown";
    return;
  }
  const QPointF from = line->mapToScene({line->width() / 2, line->height() / 2});
  const QPointF to(line->parentItem()->mapToScene({share * line->parentItem()->width(), 0}).x(), from.y());
  Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 1; i <= 10; ++i) Mouse(w, QEvent::MouseMove, from + (to - from) * (i / 10.0), Qt::LeftButton);
  Mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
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

}  // namespace halvane::demo
