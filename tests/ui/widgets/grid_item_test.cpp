#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

#include "support/wait_for.h"
#include "ui/widgets/auto_expand_grid_layout_group.h"

using namespace halvane;
using halvane::test::WaitFor;

// The grid item in a real window: its visible children become squares sharing the width.
TEST(AutoExpandGridItem, PlacesItsVisibleChildrenAsSquaresThatShareTheWidth) {
  QQuickWindow window;
  window.resize(640, 480);
  auto* grid = new AutoExpandGridLayoutGroup(window.contentItem());
  grid->setSize({640, 480});
  grid->setCellSize({150, 100});
  grid->setSpacing({10, 20});
  grid->setPaddingLeft(10);
  grid->setPaddingRight(10);
  std::vector<QQuickItem*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(new QQuickItem(grid));
  cells[4]->setVisible(false);  // hidden children take no cell
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Three columns of 150 + 10 fit in 640 - 20; the squares share 620 - 20: 200 each.
  ASSERT_TRUE(WaitFor([&] { return cells[0]->width() == 200; }));
  EXPECT_DOUBLE_EQ(cells[0]->height(), 200);
  EXPECT_DOUBLE_EQ(cells[0]->x(), 10);
  EXPECT_DOUBLE_EQ(cells[2]->x(), 10 + 2 * (200 + 10));
  EXPECT_DOUBLE_EQ(cells[3]->x(), 10);
  EXPECT_DOUBLE_EQ(cells[3]->y(), 200 + 20);
  grid->setWidth(330);  // two columns now: the third cell starts a second row
  ASSERT_TRUE(WaitFor([&] { return cells[2]->y() == 150.0 + 20; }));  // (330 - 10 - 20) / 2 = 150
  EXPECT_DOUBLE_EQ(cells[1]->x(), 10 + 150 + 10);
}
