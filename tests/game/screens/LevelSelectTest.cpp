// The level select as the game builds it: which buttons exist and how they look for a save,
// the page it turns to, what a press starts, and damaged level rows.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollSnap.h"
#include "game/data/DefaultSettings.h"
#include "game/screens/LevelButtonController.h"
#include "game/screens/LevelController.h"
#include "game/screens/MenuFixture.h"

namespace {

using game::LevelButtonController;

class LevelSelectTest : public testing_support::MenuFixture {
 protected:
  enum class Look { Old, Current, Lock };
  // The buttons in the order they were made (page by page).
  std::vector<engine::GameObject*> Buttons() {
    std::vector<engine::GameObject*> out;
    engine::GameObject& content = Object("Content");
    for (engine::Transform* page : content.transform().Children())
      for (engine::Transform* b : page->Children()) out.push_back(&b->gameObject());
    return out;
  }
  static Look LookOf(engine::GameObject& button) {
    auto* c = button.GetBehaviour<LevelButtonController>();
    int shown = c->OldObj->ActiveSelf() + c->CurrentObj->ActiveSelf() + c->LockObj->ActiveSelf();
    EXPECT_EQ(shown, 1);
    return c->OldObj->ActiveSelf() ? Look::Old : c->CurrentObj->ActiveSelf() ? Look::Current : Look::Lock;
  }
  engine::UIScrollSnap& Snap() { return *Object("Level Pages").GetBehaviour<engine::UIScrollSnap>(); }
};

TEST_F(LevelSelectTest, ButtonsPagesAndLooksFollowTheSave) {
  struct Case {
    int completed;    // levels 1..completed saved
    int buttons;
    int pageAfter;    // the page shown after half a second
  };
  for (Case c : {Case{0, 20, 0}, Case{9, 30, 0}, Case{10, 30, 1}, Case{100, 100, 9}}) {
    SCOPED_TRACE(c.completed);
    SetUp();
    SaveLevels(1, c.completed);
    Open(game::EnumScene::LEVEL);
    std::vector<engine::GameObject*> buttons = Buttons();
    ASSERT_EQ(static_cast<int>(buttons.size()), c.buttons);
    EXPECT_EQ(Snap().PageCount(), (c.buttons + 9) / 10);
    for (int i = 1; i <= c.buttons; ++i) {
      Look want = i <= c.completed ? Look::Old : i == c.completed + 1 ? Look::Current : Look::Lock;
      ASSERT_EQ(LookOf(*buttons[i - 1]), want) << "level " << i;
      // Only playable buttons can be pressed; every look shows the number.
      EXPECT_EQ(buttons[i - 1]->GetBehaviour<engine::UIButton>() != nullptr, want != Look::Lock) << "level " << i;
      EXPECT_EQ(buttons[i - 1]->GetBehaviour<LevelButtonController>()->TxtLeves[0]->text, std::to_string(i));
    }
    // The page turns only after half a second.
    Seconds(0.4f);
    EXPECT_EQ(Snap().CurrentPage(), 0);
    Seconds(0.2f);
    EXPECT_EQ(Snap().CurrentPage(), c.pageAfter);
    EXPECT_EQ(game::DefaultSettings::MaxLevel, c.completed);
  }
}

TEST_F(LevelSelectTest, ALevelWonTwiceShowsItsFirstScore) {
  SaveLevels(1, 1, 350);
  SaveLevels(1, 1, 900);
  Open(game::EnumScene::LEVEL);
  auto* first = Buttons()[0]->GetBehaviour<LevelButtonController>();
  EXPECT_EQ(first->TextScore->text, "350");
  ASSERT_TRUE(first->ThisGameLevel);
  EXPECT_EQ(first->ThisGameLevel->LastScore, 350);
}

TEST_F(LevelSelectTest, StarsShowTheBestStarCountOfTheLevelsRows) {
  // Level 1 won with 1 star, then with 3; level 2 with 2; level 3 with none; level 4 with a
  // damaged count of 7 (held to 3).
  for (auto [level, stars] : {std::pair{1, 1}, {1, 3}, {2, 2}, {3, 0}, {4, 7}})
    Sql("INSERT INTO GameLevel (GameTypeId, StarCount, Level, LastScore) VALUES (1, " + std::to_string(stars) + ", " +
        std::to_string(level) + ", 10)");
  Open(game::EnumScene::LEVEL);
  std::vector<engine::GameObject*> buttons = Buttons();
  for (auto [level, filled] : {std::pair{1, 3}, {2, 2}, {3, 0}, {4, 3}}) {
    auto* c = buttons[level - 1]->GetBehaviour<LevelButtonController>();
    const engine::Ref<engine::GameObject>* stars[] = {&c->Star1, &c->Star2, &c->Star3};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ((*stars[i])->GetBehaviour<engine::UIImage>()->color,
                i < filled ? LevelButtonController::kFilledStar : LevelButtonController::kEmptyStar)
          << "level " << level << " star " << i + 1;
  }
}

TEST_F(LevelSelectTest, AVisitFreesWhatItMade) {
  SaveLevels(1, 85);  // the most buttons: 100
  auto visit = [&] {
    Open(game::EnumScene::LEVEL);
    Seconds(0.6f);  // the page routine
    Open(game::EnumScene::MENU);
    Frames(2);
  };
  visit();
  visit();
  const int64_t objects = engine::GameObject::LiveCount();
#if defined(__SANITIZE_ADDRESS__)
  const size_t bytes = __sanitizer_get_current_allocated_bytes();
#endif
  for (int i = 0; i < 198; ++i) visit();
  EXPECT_EQ(engine::GameObject::LiveCount(), objects);
#if defined(__SANITIZE_ADDRESS__)
  // 25 kB a visit would be 5 MB, and even one small block a visit some 40 kB; a little slack
  // for what an engine may grow once (a container's next step).
  const size_t after = __sanitizer_get_current_allocated_bytes();
  EXPECT_LT(after, bytes + 16 * 1024) << "grew by " << (after - bytes) << " bytes over 198 visits";
  RecordProperty("bytes_kept", static_cast<int64_t>(after) - static_cast<int64_t>(bytes));
#endif
}

TEST_F(LevelSelectTest, SkillMarksShowOnTheLevelsThatUnlockThem) {
  Open(game::EnumScene::LEVEL);
  for (engine::GameObject* button : Buttons()) {
    auto* c = button->GetBehaviour<LevelButtonController>();
    int level = std::stoi(c->TxtLeves[0]->text);
    for (const game::LevelUnlockSkilMap& mark : c->levelUnlockSkilMaps) {
      bool unlocksHere = false;
      for (const game::LevelUnlockSkilMap& row : *game::DefaultSettings::levelUnlockSkilMaps)
        if (row.Skil == mark.Skil) unlocksHere = row.LevelNumber == level;
      EXPECT_EQ(mark.Object->ActiveSelf(), unlocksHere) << "level " << level << " skill " << int(mark.Skil);
    }
  }
}

TEST_F(LevelSelectTest, PressingAPlayableButtonEntersItsLevelAndTheBackButtonTheMenu) {
  SaveLevels(1, 3, 120);
  Open(game::EnumScene::LEVEL);
  std::vector<engine::GameObject*> buttons = Buttons();
  buttons[1]->GetBehaviour<engine::UIButton>()->Click();
  ASSERT_TRUE(game::GameManager::GameLevel);
  EXPECT_EQ(game::GameManager::GameLevel->Level, 2);
  EXPECT_EQ(game::GameManager::GameLevel->LastScore, 120);  // the oldest saved row of level 2
  EXPECT_EQ(game::GameManager::SceneId, static_cast<int>(game::EnumScene::STANDART));
  Frames(1);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Loading");

  Open(game::EnumScene::LEVEL);
  Click("BackButton");
  Frames(1);
  EXPECT_EQ(engine->ActiveScene()->Name(), "MainMenu");
}

TEST_F(LevelSelectTest, LevelRowsOutsideTheLevelsAreDamagedDataLeftOutAndLoggedOnce) {
  SaveLevels(1, 2);
  Sql("INSERT INTO GameLevel (GameTypeId, StarCount, Level, LastScore) VALUES (1, 0, 0, 5)");
  Sql("INSERT INTO GameLevel (GameTypeId, StarCount, Level, LastScore) VALUES (1, 0, 1000, 5)");
  Open(game::EnumScene::LEVEL);
  Seconds(1.0f);
  // The best sound level is 2: level 3 is the next one, on the first page; the damaged rows
  // stay stored and unlock nothing.
  std::vector<engine::GameObject*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 20u);
  EXPECT_EQ(LookOf(*buttons[1]), Look::Old);
  EXPECT_EQ(LookOf(*buttons[2]), Look::Current);
  EXPECT_EQ(LookOf(*buttons[3]), Look::Lock);
  EXPECT_EQ(Snap().CurrentPage(), 0);
  EXPECT_EQ(game::DefaultSettings::MaxLevel, 2);
  EXPECT_EQ(log->CountLevel(engine::LogLevel::Warning), 0);
  EXPECT_EQ(log->Count(engine::LogLevel::Error,
                       "Saved GameLevel rows hold levels outside 1 to 100 (record 3 level 0, record 4 level 1000); "
                       "they are damaged, kept as stored and left out of every read"),
            1);
}

}  // namespace
