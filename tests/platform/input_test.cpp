#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWindow>

#include "platform/fakes/fake_input.h"
#include "platform/qt_input.h"

using namespace halvane;

namespace {
void Send(QWindow& w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, pos, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier,
                QPointingDevice::primaryPointingDevice());
  QCoreApplication::sendEvent(&w, &e);
}
}  // namespace

TEST(QtInput, MouseDragIsOneTouchInBottomLeftScreenPixelsWithPerFrameMovement) {
  QWindow window;
  window.resize(200, 100);
  QtInput input;
  input.Attach(&window);
  const float dpr = float(window.devicePixelRatio());

  Send(window, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
  input.LatchFrame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{10 * dpr, 80 * dpr}));  // y measured from the bottom
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2{});

  Send(window, QEvent::MouseMove, {15, 25}, Qt::NoButton, Qt::LeftButton);
  Send(window, QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{10 * dpr, 80 * dpr}));  // nothing changes between frames
  input.LatchFrame();
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{20 * dpr, -20 * dpr}));
  input.LatchFrame();
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2{});

  Send(window, QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
  input.LatchFrame();
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_EQ(input.PointerPosition(), (Vec2{30 * dpr, 60 * dpr}));
}

TEST(QtInput, EscapeAndBackKeysCountForOneFrame) {
  QWindow window;
  QtInput input;
  input.Attach(&window);
  for (int key : {int(Qt::Key_Escape), int(Qt::Key_Back)}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_FALSE(input.EscapeDown());
    input.LatchFrame();
    EXPECT_TRUE(input.EscapeDown()) << key;
    input.LatchFrame();
    EXPECT_FALSE(input.EscapeDown()) << key;
  }
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &other);
  input.LatchFrame();
  EXPECT_FALSE(input.EscapeDown());
}

TEST(FakeInput, ScriptsTouchesAndOneFrameEvents) {
  FakeInput input;
  input.SetTouch(1, {10, 10});
  input.SetTouch(2, {50, 50});
  input.PressEscape();
  input.Wheel(2);
  input.LatchFrame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_TRUE(input.EscapeDown());
  EXPECT_EQ(input.WheelSteps(), 2.f);
  input.SetTouch(1, {14, 7});
  input.ReleaseTouch(2);
  input.LatchFrame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{4, -3}));
  EXPECT_FALSE(input.EscapeDown());
  EXPECT_EQ(input.WheelSteps(), 0.f);
  EXPECT_EQ(input.GetTouch(5).id, 0);  // out of range reads as no touch
}
