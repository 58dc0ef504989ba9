#pragma once
// The level's endings and its results panel. The first of GameOverAgain (lost) and
// GameOverNextLevel (won) ends the run; every later call of either does nothing. The ending
// banks the run's coins and score in the player record, and a won level appends its row, in
// one transaction taken on the next frame step (a write waits on the disk, and endings are
// called from physics steps). So the won ending's bank includes the finish bonus that the
// finish point adds right after it, and the stored gold equals what the results panel shows.
// A level opened beyond the unlocked ones is practice: nothing of it is stored, and the panel
// says so. Then the end sequence: 1 s, the loading screen for 2.5 s, the interstitial, 1 s,
// the results panel, all on game time.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"
#include "game/ads/Interstitial_Ads.h"
#include "game/data/Enums.h"
#include "game/data/LevelResultSave.h"
#include "game/flow/GameController.h"

namespace game {

// One row of the results panel: the saved level of a power.
struct PowerTypeLevelDto {
  EnumPowerType PowerType{};
  // Shows "Level:{0}" with the power's saved level.
  engine::Ref<engine::UIText> level;
};

class GameOverController : public engine::Behaviour {
  QM_BEHAVIOUR(GameOverController)
 public:
  // The texts shown on the results panel in place of the power levels' "Level:{0}" and under
  // the totals, when the result was not stored.
  static constexpr const char* kLevelFormat = "Level:{0}";
  static constexpr const char* kPracticeNote = "Practice: not saved";
  static constexpr const char* kFailedNote = "Not saved: the result could not be written";
  // The results panel's title after a won and after a lost level.
  static constexpr const char* kWonTitle = "Level complete";
  static constexpr const char* kLostTitle = "Level failed";

  // Authored: the results panel's level number, level score and coins gained.
  engine::Ref<engine::UIText> Level, Score, Gold;
  // Authored: one row per power shown on the results panel.
  std::vector<PowerTypeLevelDto> powerTypeLevelDtos;
  // Authored: the level's run.
  engine::Ref<GameController> gameController;
  // Authored: shown after a lost level, and after a won one.
  engine::Ref<engine::GameObject> RestartButton, NextLevelButton;
  // Authored: the screen shown during the end sequence.
  engine::Ref<engine::GameObject> LoadingScreen;
  // Authored: the interstitial advertisement requested during the end sequence.
  engine::Ref<Interstitial_Ads> interstitial;
  // Authored: the results panel.
  engine::Ref<engine::GameObject> GameOverPanel;
  // Authored: says on the results panel when the result was not stored (practice, a failed
  // write); empty otherwise.
  engine::Ref<engine::UIText> ResultNote;
  // Authored: the results panel's title (won or lost) and the run's game time, pauses
  // excluded, as "m:ss.t".
  engine::Ref<engine::UIText> Title, RunTime;
  // True once an ending has run.
  bool hasGameOver = false;

  // The lost ending: banks the coins and the score; acts once per level.
  void GameOverAgain();
  // The won ending: banks them and records the level; acts once per level, and not at all
  // after GameOverAgain.
  void GameOverNextLevel();
  // Fills and shows the results panel; nothing without a level being played.
  void OpenGameOverPanel();

  // How the ending's result was stored, once the save has run.
  std::optional<LevelResultSave> SaveOutcome() const { return saveOutcome; }
  bool Won() const { return wonEnding; }
  // The coins and the score the results panel shows: those taken for the bank.
  int ResultCoins() const;
  // A run's game time as the results panel shows it: minutes, seconds and tenths ("1:07.3").
  static std::string RunTimeText(double seconds);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(Level, Score, Gold, gameController, RestartButton, NextLevelButton, LoadingScreen, interstitial, GameOverPanel,
      ResultNote, Title, RunTime);
    v.Each(powerTypeLevelDtos, &PowerTypeLevelDto::level);
  }

 private:
  void EndRun(bool won);
  void SaveResult();
  engine::Routine EndSequence();

  bool wonEnding = false;
  bool savePending = false;
  std::optional<int> resultCoins;
  std::optional<LevelResultSave> saveOutcome;
};

}  // namespace game
