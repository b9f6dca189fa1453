#pragma once

#include <QEvent>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <vector>

#include "demo/demo_runner.h"

class QQuickItem;
class QQuickWindow;

namespace halvane {

class AppWindow;
class PhotoStudio;
class RawImageView;
class UIFilterScreen;
class UIStudioFrame;

// What the demo's steps do to the app and wait for, as a user's fingers and eyes would.
namespace demo {

using Ready = DemoRunner::Ready;

// The window at that size, and the scene laid out for it.
Ready Sized(AppWindow& app, QSize size);
// The confirmation dialog asks.
Ready Asking(AppWindow& app);
// Every condition holds.
Ready All(std::vector<Ready> all);
// The gallery section with every thumbnail in.
Ready GalleryLoaded(AppWindow& app);

// The motorcycle splashed from one tap on its paint, plain and cleaned, as 100% crops side by side.
QImage MotorcycleCrops(const QString& photos);
// Where a view shows the photo's pixel (x, y), in window units.
QPointF WindowPointOfPixel(RawImageView& view, int x, int y, int imageWidth, int imageHeight);
void Tap(QQuickWindow& window, QPointF at);
// A tap on the photo's pixel (x, y) of a filter screen; the second form on the splash screen.
void TapPixel(AppWindow& app, const UIFilterScreen& screen, const PhotoStudio& studio, int x, int y);
void TapPixel(AppWindow& app, int x, int y);
QPointF ViewCentre(const UIStudioFrame& screen);
void Mouse(QQuickWindow& window, QEvent::Type type, QPointF at, Qt::MouseButtons buttons);
// Where the manual screen shows the photo's pixel (x, y), in window units.
QPointF ManualPoint(AppWindow& app, int x, int y);
// A brush stroke along row y of the photo, from x0 to x1, released or held.
void Stroke(AppWindow& app, int x0, int x1, int y, bool release);
QQuickItem* FindItem(QQuickItem* item, const QString& name);
void Escape(AppWindow& app);
void Wheel(QQuickWindow& window, QPointF at, int steps);
// A mouse drag of the shown split divider's line to `share` of its photo area's width.
void DragDivider(AppWindow& app, double share);

}  // namespace demo

// The second half of the walk: Escape and the messages, failing services, the settings, the
// album, and the extra photos (photos: the folder of the tests' pictures, or empty).
void AddLayerAndFailureSteps(DemoRunner& demo, AppWindow& app, const QString& photos);
// Filters only here on the tests' photos of several things of one red (cups, cars), upright and
// turned, splash and swap; the walk goes on from the splash step as it was.
void AddScopeSteps(DemoRunner& demo, AppWindow& app, const QString& photos);
// Edits saved, reopened from the gallery section, changed and saved again (photos as above).
void AddReopenSteps(DemoRunner& demo, AppWindow& app, const QString& photos);

}  // namespace halvane
