#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "flow_world.h"
#include "platform/recipe_json.h"
#include "studios/mode_table.h"
#include "ui/start/ui_studio_start_start.h"

using namespace halvane;
using halvane::test::FlowWorld;

namespace {

// The screens of the modes' steps, to see which one a row opened.
std::vector<SceneObject*> ModeScreens(FlowWorld& w) {
  return {w.ui->uiStudio, w.ui->uiStudioSwap, w.ui->uiStudioFrame};
}

int ActiveCount(const std::vector<SceneObject*>& screens) {
  int n = 0;
  for (SceneObject* s : screens) n += s->IsActive() ? 1 : 0;
  return n;
}

}  // namespace

// Each mode is in the table once, under one id, one command-line name and one view, and each is
// found again by its id and by its name.
TEST(ModeTableTest, EachModeIsRegisteredOnceAndFoundByItsIdAndName) {
  FlowWorld w;
  const ModeTable& modes = w.root.Modes();
  EXPECT_EQ(w.root.Links().modes, &modes);
  std::set<int> ids;
  std::set<std::string> names, views;
  std::set<const void*> units, screens;
  for (const ModeRow& row : modes.Rows()) {
    ASSERT_NE(row.unit, nullptr) << row.name;
    ASSERT_NE(row.screen, nullptr) << row.name;
    EXPECT_TRUE(ids.insert(int(row.id)).second) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_TRUE(views.insert(row.view).second) << row.name;
    EXPECT_TRUE(units.insert(row.unit).second) << row.name;
    EXPECT_TRUE(screens.insert(row.screen).second) << row.name;
    EXPECT_EQ(modes.Find(row.id), &row);
    EXPECT_EQ(modes.Find(QString::fromLatin1(row.name)), &row);
  }
  EXPECT_EQ(names, (std::set<std::string>{"splash", "swap", "frame"}));
  // The command line's places that are not modes, and what no mode is called.
  for (const char* other : {"start", "manual", "", "Splash", "swap "})
    EXPECT_EQ(modes.Find(QString::fromLatin1(other)), nullptr) << other;
}

// Every mode of the table is chosen by a button of the start screen, every button chooses a mode
// of the table, and Next then opens that row's screen (the one its row hides again).
TEST(ModeTableTest, EveryModeIsReachableFromTheStartScreen) {
  std::set<int> reached;
  const std::function<Button*(UIStudioStart_Start&)> buttons[] = {
      [](UIStudioStart_Start& s) { return s.editModeSplashButton; },
      [](UIStudioStart_Start& s) { return s.editModeSwapButton; },
      [](UIStudioStart_Start& s) { return s.editModeFrameButton; },
  };
  std::size_t rows = 0;
  for (const auto& button : buttons) {
    FlowWorld w;
    rows = w.root.Modes().Rows().size();
    button(*w.ui->uiStudioStart->startSection)->click();
    const ModeRow* row = w.root.Modes().Find(w.controller->EditMode());
    ASSERT_NE(row, nullptr);
    reached.insert(int(row->id));
    w.ui->uiStudioStart->startSection->OnCloseSelectPhoto();
    w.controller->Next();
    w.Tick(3);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Studio) << row->name;
    EXPECT_EQ(ActiveCount(ModeScreens(w)), 1) << row->name;
    row->screen->Hide();
    EXPECT_EQ(ActiveCount(ModeScreens(w)), 0) << row->name;
  }
  EXPECT_EQ(reached.size(), rows);
}

// Each unit's part of the recipe, after an edit in its step, reads back equal from the recipe's
// JSON, and is what the publish step takes for the save.
TEST(ModeTableTest, EachUnitsRecipePartRoundTripsThroughTheRecipeJson) {
  struct Case {
    StudioEditMode mode;
    AppState editIn;  // the step the edit is made in
    std::function<void(FlowWorld&)> edit;
    std::function<bool(const Recipe&)> holdsTheEdit;
  };
  const Case cases[] = {
      {StudioEditMode::Splash, AppState::Manual,
       [](FlowWorld& w) {
         for (int i = 0; i < 6; ++i) w.manual->ChangeVisibility(i % 2 == 0, 30, 80 + 9 * i, 120 + 5 * i, i == 0);
         for (int i = 0; i < 4; ++i) w.manual->ChangeVisibility(false, 12, 200 - 7 * i, 60, i == 0);
       },
       [](const Recipe& e) {
         return e.mode == RecipeMode::Splash && e.filters.size() == 1 && e.strokes.list.size() == 2 && e.grey == 0.375f;
       }},
      {StudioEditMode::SwapColor, AppState::Studio,
       [](FlowWorld& w) {
         w.swap->SetBlackAndWhiteMode(false);
         w.swap->SetGreyStrength(0.25f);
         w.swap->PrepareColorsAsync({Filter(w.swap->GetColorAtPosition(100, 149), 0.3f, Color(0.1f, 0.8f, 0.2f, 1.f)),
                                     Filter(w.swap->GetColorAtPosition(10, 10), 0.15f, Color(1.f, 0.f, 0.5f, 1.f))});
       },
       [](const Recipe& e) {
         return e.mode == RecipeMode::Swap && e.filters.size() == 2 && !e.blackAndWhite && e.grey == 0.25f;
       }},
      {StudioEditMode::Frame, AppState::Studio,
       [](FlowWorld& w) {
         w.frame->InitNewFrame(w.frame->AvailableFrames().at(1));
         w.frame->SetOffset({0.125f, -0.3f});
         w.frame->SetScale(1.7f);
         w.frame->SetSwapColorAreas(true);
       },
       [](const Recipe& e) { return e.mode == RecipeMode::Frame && e.frame.swapped && !e.frame.name.empty(); }},
  };
  for (const Case& c : cases) {
    FlowWorld w;
    w.controller->ChangeEditMode(c.mode);
    if (c.mode == StudioEditMode::Splash) {  // a filter to bake, then the strokes over the bake
      w.controller->Next();
      w.Tick(3);
      w.studio->PrepareColorsAsync({Filter(w.studio->GetColorAtPosition(100, 149), 0.25f)});
      w.studio->SetGreyStrength(0.375f);
    }
    while (w.controller->GetAppState() != c.editIn) {
      w.controller->Next();
      w.Tick(5);
    }
    c.edit(w);
    const ModeRow* row = w.root.Modes().Find(c.mode);
    ASSERT_NE(row, nullptr);
    PublishRecipe part;
    row->unit->TakeRecipe(part);
    ASSERT_NE(part.heldPhoto, nullptr) << row->name;
    const Recipe& edit = part.edit;
    EXPECT_TRUE(c.holdsTheEdit(edit)) << row->name;
    QString error;
    const std::optional<Recipe> back = RecipeFromJson(RecipeToJson(edit), &error);
    ASSERT_TRUE(back) << row->name << ": " << error.toStdString();
    EXPECT_EQ(*back, edit) << row->name;

    while (w.controller->GetAppState() != AppState::Publish) {
      w.controller->Next();
      w.Tick(5);
    }
    Recipe taken = w.publish->Recipe().edit;
    taken.logo = edit.logo;
    taken.maxSide = edit.maxSide;
    EXPECT_EQ(taken, edit) << row->name;
  }
}
