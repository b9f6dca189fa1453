/*
 * Checks the plain words a colour is turned into for a screen reader, one sample colour per case.
 */
#include "ui/spoken_color_name.h"

#include <gtest/gtest.h>

using namespace halvane;

TEST(SpokenColorName, NamesWhatAScreenReaderShouldSay) {
  // The last case is full red with zero alpha, so transparency wins over hue. Tone changes the
  // words too: dark orange becomes brown.
  const struct {
    QColor color;
    const char* name;
  } cases[] = {
      {QColor(255, 255, 255), "white"},    {QColor(0, 0, 0), "black"},           {QColor(128, 128, 128), "gray"},
      {QColor(200, 200, 200), "light gray"}, {QColor(230, 30, 30), "red"},       {QColor(250, 20, 150), "pink"},
      {QColor(240, 140, 20), "orange"},    {QColor(120, 70, 20), "brown"},       {QColor(30, 200, 40), "green"},
      {QColor(40, 90, 230), "blue"},       {QColor(10, 20, 90), "dark blue"},    {QColor(170, 230, 250), "light cyan"},
      {QColor(150, 115, 95), "grayish orange"}, {QColor(255, 0, 0, 0), "no color"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpokenColorName(c.color).toStdString(), c.name) << c.color.name().toStdString();
}
