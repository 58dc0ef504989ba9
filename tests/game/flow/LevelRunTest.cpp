// One level run through the scene's own controllers and screens: the pause, the two endings,
// what they bank, the end sequence and the results panel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "content/menus/Menus.h"
#include "content/scenes/GameScenes.h"
#include "content/touch/TouchLayout.h"
#include "engine/input/InputScript.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/screens/LevelController.h"
#include "game/data/CharacterPowerLevelService.h"
#include "tests/game/flow/LevelRunFixture.h"

namespace {

using game::GameOverController;
using game::LevelResultSave;

class LevelRunTest : public testing_support::LevelRunFixture {};

// The pause button takes a thumb (44 CSS pixels on a phone 390 tall) and keeps off the top
// middle, where a boss's bar goes.
TEST_F(LevelRunTest, ThePauseButtonIsThumbSizedAndClearOfTheTopMiddle) {
  StartLevel(1);
  Frame();
  engine::Transform* area = screens.pauseButton->transform().Find("Touch Area");
  ASSERT_TRUE(area);
  const engine::Rect r = engine::UIRect::Of(area->gameObject()).ScreenRect();
  EXPECT_GE(r.width, content::touch_layout::kMinTouchTarget);
  EXPECT_GE(r.height, content::touch_layout::kMinTouchTarget);
  EXPECT_GT(r.x, 320.0f + 120.0f);
  EXPECT_GE(r.y + r.height, 330.0f) << "at the top";
}

TEST_F(LevelRunTest, PauseShowsLevelAndScoreAndResumeRestoresTime) {
  StartLevel(1);
  game::GameManager::GameLevel->LastScore = 120;
  EXPECT_FALSE(Shown(screens.pauseCanvas));

  Click(screens.pauseButton);
  EXPECT_TRUE(Shown(screens.pauseCanvas));
  EXPECT_EQ(engine->time.timeScale, 0.0f);
  EXPECT_EQ(run->LevelText->text, "1");
  EXPECT_EQ(run->ScoreText->text, "120");
  // The pause button does not resume; the overlay's resume button does.
  Click(screens.pauseButton);
  EXPECT_EQ(engine->time.timeScale, 0.0f);
  Click(screens.resumeButton);
  EXPECT_FALSE(Shown(screens.pauseCanvas));
  EXPECT_EQ(engine->time.timeScale, 1.0f);

  // The "Pause" action toggles it too: Escape pauses, Escape again resumes.
  engine->Module<engine::InputSystem>().PlayScript(engine::InputScript::Parse(
      "0.10 press <Keyboard>/escape\n0.15 release <Keyboard>/escape\n0.30 press <Keyboard>/escape\n"));
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(engine->time.timeScale, 0.0f);
  EXPECT_TRUE(Shown(screens.pauseCanvas));
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(engine->time.timeScale, 1.0f);
  EXPECT_FALSE(Shown(screens.pauseCanvas));
}

TEST_F(LevelRunTest, DeathBanksCoinsAndScoreButRecordsNoLevel) {
  StartLevel(1);
  run->AddCoin(7);
  game::GameManager::GameLevel->LastScore = 350;
  over->GameOverAgain();
  // A later win, and a second death, change nothing: one ending only.
  run->AddCoin(10);
  over->GameOverNextLevel();
  over->GameOverAgain();
  Frame();
  EXPECT_EQ(Gold(), 100 + 17);
  EXPECT_EQ(TotalScore(), 350);
  EXPECT_EQ(LevelRows(), 0);
  const auto& state = game::LevelRunState::Of(*engine);
  EXPECT_TRUE(state.lost);
  EXPECT_FALSE(state.won);
  EXPECT_TRUE(Shown(screens.restartButton));
  EXPECT_FALSE(Shown(screens.nextLevelButton));
  RunSeconds(5);
  EXPECT_EQ(over->SaveOutcome(), LevelResultSave::Saved);
  EXPECT_EQ(Gold(), 117) << "banked once";
}

TEST_F(LevelRunTest, EachWinAppendsARowAndBanksWhatThePanelShows) {
  for (int play = 1; play <= 2; ++play) {
    SCOPED_TRACE(play);
    StartLevel(1);
    run->AddCoin(7);
    game::GameManager::GameLevel->LastScore = 40;
    over->GameOverNextLevel();
    run->AddCoin(game::DefaultSettings::FinishEarnGold);  // the finish bonus, right after the ending
    Frame();
    EXPECT_EQ(LevelRows(), play);
    EXPECT_EQ(Gold(), 100 + play * 17);
    RunSeconds(4.6f);
    EXPECT_EQ(over->Gold->text, "17");
  }
  EXPECT_EQ(Query("SELECT Level, GameTypeId, LastScore FROM GameLevel"), (testing_support::Rows{{"1", "1", "40"}, {"1", "1", "40"}}));
  EXPECT_EQ(TotalScore(), 80);
}

TEST_F(LevelRunTest, EndSequenceOnGameTimeThenResults) {
  // A power saved at level 3 shows as "Level:3".
  game::CharacterPowerLevelService powers(engine.get());
  for (game::CharacterPowerLevel p : powers.List({}))
    if (p.PowerType == game::EnumPowerType::Shield) {
      p.PowerLevel = 3;
      powers.Update(p);
    }
  StartLevel(1);
  run->AddCoin(5);
  over->GameOverNextLevel();
  auto* ads = over->interstitial.Get();
  ASSERT_NE(ads, nullptr);

  RunSeconds(0.9f);
  EXPECT_FALSE(Shown(screens.loadingScreen));
  // Pausing during the end sequence does nothing: the sequence goes on.
  run->PauseResumeToogle();
  EXPECT_EQ(engine->time.timeScale, 1.0f);
  EXPECT_FALSE(Shown(screens.pauseCanvas));
  RunSeconds(0.2f);
  EXPECT_TRUE(Shown(screens.loadingScreen));
  RunSeconds(2.3f);
  EXPECT_EQ(ads->requests, 0);
  RunSeconds(0.2f);
  EXPECT_EQ(ads->requests, 1);
  EXPECT_FALSE(Shown(screens.loadingScreen));
  EXPECT_FALSE(Shown(screens.resultsPanel));
  RunSeconds(0.9f);
  EXPECT_TRUE(Shown(screens.resultsPanel));
  EXPECT_EQ(over->Level->text, "1");
  EXPECT_EQ(over->Gold->text, "5");
  EXPECT_TRUE(over->ResultNote->text.empty());
  for (const game::PowerTypeLevelDto& row : over->powerTypeLevelDtos)
    EXPECT_EQ(row.level->text, row.PowerType == game::EnumPowerType::Shield ? "Level:3" : "Level:1");
}

TEST_F(LevelRunTest, TheResultsSayWonOrLostAndTheGameTimeWithoutThePauses) {
  struct Case {
    bool won;
    const char* title;
  } cases[] = {{true, GameOverController::kWonTitle}, {false, GameOverController::kLostTitle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    StartLevel(1);
    RunSeconds(2.0f);
    // Four seconds paused add nothing to the run's time.
    run->PauseResumeToogle();
    ASSERT_EQ(engine->time.timeScale, 0.0f);
    RunSeconds(4.0f);
    run->PauseResumeToogle();
    RunSeconds(1.5f);
    if (c.won)
      over->GameOverNextLevel();
    else
      over->GameOverAgain();
    RunSeconds(4.6f);
    ASSERT_TRUE(Shown(screens.resultsPanel));
    EXPECT_EQ(over->Title->text, c.title);
    // 3.5 s of play, give or take the frame the run started on.
    const std::string shown = over->RunTime->text;
    EXPECT_TRUE(shown == "0:03.5" || shown == "0:03.4") << shown;
  }
}

TEST(RunTimeText, MinutesSecondsAndTenthsNeverMoreThanPlayed) {
  struct Case {
    double seconds;
    const char* shown;
  } cases[] = {{0.0, "0:00.0"},   {3.49, "0:03.4"},  {59.99, "0:59.9"},          {67.3, "1:07.3"},
               {3600.0, "60:00.0"}, {-2.0, "0:00.0"}, {std::nan(""), "0:00.0"}, {1e12, "5999:59.9"}};
  for (const Case& c : cases) EXPECT_EQ(GameOverController::RunTimeText(c.seconds), c.shown) << c.seconds;
}

TEST_F(LevelRunTest, NextLevelOpensTheLevelAfterTheOneWon) {
  StartLevel(1);
  over->GameOverNextLevel();
  RunSeconds(4.6f);
  ASSERT_TRUE(Shown(screens.nextLevelButton));
  Click(screens.nextLevelButton);
  EXPECT_EQ(game::GameManager::GameLevel->Level, 2);
  EXPECT_EQ(game::GameManager::SceneId, 2);
  EXPECT_EQ(game::DefaultSettings::MaxLevel, 1);
}

TEST_F(LevelRunTest, AfterTheLastLevelTheWayOnIsTheEndingNeverALevelBeyondIt) {
  content::RegisterGameScenes(*engine);
  ASSERT_EQ(game::LastLevel(), 100);
  // The results of level 99 go on to level 100 (NextLevelOpensTheLevelAfterTheOneWon shows the
  // click); those of level 100 to the ending.
  StartLevel(99);
  over->GameOverNextLevel();
  RunSeconds(4.6f);
  EXPECT_EQ(screens.nextLevelButton->GetBehaviourInChildren<engine::UIText>()->text, "Next level");
  StartLevel(100);
  over->GameOverNextLevel();
  RunSeconds(4.6f);
  ASSERT_TRUE(Shown(screens.nextLevelButton));
  EXPECT_EQ(screens.nextLevelButton->GetBehaviourInChildren<engine::UIText>()->text, "The end");
  Click(screens.nextLevelButton);
  Frame();
  ASSERT_NE(engine->ActiveScene(), nullptr);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Ending");
  EXPECT_EQ(game::GameManager::GameLevel->Level, 100) << "no level 101";
  // The ending's credits and its way back.
  ASSERT_NE(engine->Find("Credits"), nullptr);
  EXPECT_FALSE(content::menus::Credits().empty());
  engine->Find("Menu Button")->GetBehaviour<engine::UIButton>()->Click();
  Frame();
  EXPECT_EQ(engine->ActiveScene()->Name(), "MainMenu");
}

TEST(LevelCount, TheLastLevelIsTheHighestMapShipped) {
  int highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QM_SOURCE_ASSETS) + "/Levels")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("level_", 0) == 0 && entry.path().extension() == ".png")
      highest = std::max(highest, std::stoi(name.substr(6)));
  }
  EXPECT_EQ(game::LastLevel(), highest) << "LevelMaxCount of the standard game type";
  EXPECT_EQ(game::LevelController::kLastLevel, highest);
}

TEST_F(LevelRunTest, PracticeLevelStoresNothing) {
  StartLevel(5);  // a fresh save opens level 1 only
  run->AddCoin(9);
  game::GameManager::GameLevel->LastScore = 200;
  over->GameOverNextLevel();
  RunSeconds(4.6f);
  EXPECT_EQ(over->SaveOutcome(), LevelResultSave::Practice);
  EXPECT_EQ(Gold(), 100);
  EXPECT_EQ(TotalScore(), 0);
  EXPECT_EQ(LevelRows(), 0);
  EXPECT_TRUE(Shown(screens.resultsPanel));
  EXPECT_EQ(over->ResultNote->text, GameOverController::kPracticeNote);
  EXPECT_EQ(over->Gold->text, "9");
}

TEST_F(LevelRunTest, FailingResultWriteKeepsTheOldRecordAndStillShowsTheResults) {
  // Banked before: 3 gold and a completed level 1.
  StartLevel(1);
  run->AddCoin(3);
  over->GameOverNextLevel();
  Frame();
  ASSERT_EQ(Gold(), 103);
  // The level row cannot be written any more; the gold written before it in the same
  // transaction must not stay.
  Query("CREATE TRIGGER no_rows BEFORE INSERT ON GameLevel BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  log->Clear();
  StartLevel(2);
  run->AddCoin(8);
  game::GameManager::GameLevel->LastScore = 60;
  over->GameOverNextLevel();
  RunSeconds(4.6f);
  EXPECT_EQ(over->SaveOutcome(), LevelResultSave::Failed);
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(Gold(), 103);
  EXPECT_EQ(TotalScore(), 0);
  EXPECT_EQ(LevelRows(), 1);
  EXPECT_TRUE(Shown(screens.resultsPanel));
  EXPECT_EQ(over->ResultNote->text, GameOverController::kFailedNote);
  EXPECT_EQ(over->Gold->text, "8");
}

}  // namespace
