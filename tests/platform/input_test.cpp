/*
 * Sends key events through a QWindow to check how QtInput reports the back key, and covers its
 * screen coordinates and the same listener on FakeInput.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "platform/fakes/fake_input.h"
#include "platform/qt_input.h"

using namespace halvane;

TEST(QtInput, EscapeAndBackKeysAreHeardOncePerPressAsTheyCome) {
  QWindow window;
  QtInput input;
  input.Attach(&window);
  int heard = 0;
  input.SetBackKeyListener([&] { ++heard; });
  for (int key : {int(Qt::Key_Escape), int(Qt::Key_Back)}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
  }
  EXPECT_EQ(heard, 2);
  // A held key's repeats, other keys, and a cleared listener are not heard.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &repeat);
  QCoreApplication::sendEvent(&window, &other);
  EXPECT_EQ(heard, 2);
  input.SetBackKeyListener({});
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &again);
  EXPECT_EQ(heard, 2);
}

TEST(QtInput, ScreenPointsArePixelsFromTheBottomLeft) {
  QWindow window;
  // Qt counts y down from the top in logical units: 20 from the top of 100 is 80 from the bottom,
  // then the device pixel ratio turns both coordinates into pixels.
  window.resize(200, 100);
  const float dpr = float(window.devicePixelRatio());
  EXPECT_EQ(QtInput::ToScreen(window, {10, 20}), (Vec2{10 * dpr, 80 * dpr}));
}

TEST(FakeInput, PressEscapeIsHeardAtOnce) {
  FakeInput input;
  input.PressEscape();  // no listener: nothing
  int heard = 0;
  input.SetBackKeyListener([&] { ++heard; });
  input.PressEscape();
  EXPECT_EQ(heard, 1);
}
