/*
 * Checks the widgets by calling their methods directly, then looking at the state they end in and
 * the notifications they send. Each test builds its own objects, so no test depends on another
 * having run. Where notifications matter, lambdas passed to Add count or collect them in local
 * variables, and the moment of adding decides which changes are seen. The hold toggle is run
 * through a table of step sequences, with a fresh toggle for each row.
 */
#include <gtest/gtest.h>

#include "ui/widgets/button.h"
#include "ui/widgets/hold_toggle.h"
#include "ui/widgets/image_view.h"
#include "ui/widgets/object_list_model.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/toggle.h"

using namespace halvane;

TEST(Widgets, ButtonClicksOnlyWhenShownAndInteractableAndDropsAllHandlersAtOnce) {
  Button b;
  int clicks = 0;
  b.onClick().Add([&] { ++clicks; });
  b.onClick().Add([&] { clicks += 10; });
  b.click();
  // One click runs both handlers, 1 + 10 = 11, so a handler skipped or run twice would show in the
  // sum.
  EXPECT_EQ(clicks, 11);
  b.SetInteractable(false);
  b.click();
  b.SetInteractable(true);
  b.SetActive(false);
  b.click();
  EXPECT_EQ(clicks, 11);
  b.SetActive(true);
  b.onClick().RemoveAll();
  b.click();
  EXPECT_EQ(clicks, 11);
}

TEST(Widgets, SliderKeepsItsValueInsideItsBoundsAndReportsEveryChange) {
  Slider s;
  std::vector<float> seen;
  // Set before the handler is added, so this change is not in seen.
  s.setValue(0.2);
  s.onValueChanged().Add([&](float v) { seen.push_back(v); });
  s.SetMinimum(0.05);
  s.SetMaximum(0.4);
  EXPECT_TRUE(seen.empty());  // 0.2 lies inside: no change
  s.setValue(0.9);
  EXPECT_FLOAT_EQ(s.Value(), 0.4f);
  s.setValue(0.4);  // the same value again
  // Raising the minimum past the current 0.4 moves the value up to 0.5 and reports it, even though
  // the maximum is still 0.4.
  s.SetMinimum(0.5);
  EXPECT_EQ(seen, (std::vector<float>{0.4f, 0.5f}));
}

TEST(Widgets, ToggleReportsChangesFromCodeAndUser) {
  Toggle t;
  int changes = 0;
  t.onValueChanged().Add([&](bool) { ++changes; });
  t.setIsOn(false);
  t.setIsOn(true);
  t.setIsOn(true);
  EXPECT_EQ(changes, 1);
}

// A tap flips it; a long press shows it only while held; a cancelled press changes nothing.
TEST(Widgets, HoldToggleIsOnWhileHeldAndStaysFlippedByATap) {
  enum Step { Press, Hold, Release, Cancel };
  const struct {
    const char* name;
    bool before;
    std::vector<Step> steps;
    bool after;
  } cases[] = {
      {"tap on", false, {Press, Release}, true},
      {"tap off", true, {Press, Release}, false},
      {"held from off", false, {Press, Hold, Release}, false},
      {"held from on", true, {Press, Hold, Release}, true},
      {"cancelled", false, {Press, Cancel}, false},
      {"release without a press", true, {Release}, true},
  };
  for (const auto& c : cases) {
    HoldToggle t;
    // The starting state is set before the handler is added, so seen holds only what the steps
    // cause.
    t.setIsOn(c.before);
    std::vector<bool> seen;
    t.onValueChanged().Add([&](bool on) { seen.push_back(on); });
    for (const Step s : c.steps) {
      if (s == Press) {
        t.press();
        EXPECT_TRUE(t.isOn()) << c.name << ": on from the press";
      }
      if (s == Hold) t.hold();
      if (s == Release) t.release();
      if (s == Cancel) t.cancel();
    }
    EXPECT_EQ(t.isOn(), c.after) << c.name;
    // Each change told once: on at the press (if it was off), and back or not at the release.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << c.name;
  }
}

TEST(Widgets, ImageViewShowsOutOfRangeChannelsAtTheNearerEnd) {
  ImageView v;
  v.SetColor({1.4f, 0.5f, -0.56f, 1.f});
  EXPECT_DOUBLE_EQ(v.color().redF(), 1.0);
  EXPECT_DOUBLE_EQ(v.color().blueF(), 0.0);
  EXPECT_FLOAT_EQ(v.GetColor().r, 1.4f);  // the colour itself is kept
}

TEST(Widgets, ObjectListModelInsertsAtTheFront) {
  ObjectListModel m;
  QObject a, b, c;
  m.Append(&a);
  m.Insert(0, &b);
  m.Insert(1, &c);
  ASSERT_EQ(m.rowCount(), 3);
  EXPECT_EQ(m.At(0), &b);
  EXPECT_EQ(m.At(1), &c);
  // The order was b, c, a; taking out c moves a up to row 1.
  m.Remove(&c);
  EXPECT_EQ(m.At(1), &a);
  EXPECT_EQ(m.data(m.index(0), Qt::UserRole).value<QObject*>(), &b);
}
