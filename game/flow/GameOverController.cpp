/*
 * Ends a level run once, stores its result and then presents it. Both endings meet in EndRun,
 * which stamps the shared LevelRunState, marks a save as pending and starts the timed sequence.
 * The next frame step performs the save and keeps its outcome and coin count. When the sequence
 * finishes, the panel is filled from those kept values, the run state and the current level.
 */
#include "game/flow/GameOverController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/data/GameManager.h"
#include "game/flow/LevelRunState.h"

namespace game {

namespace {

void Show(engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

}  // namespace

void GameOverController::OnCreate() {
  // A new level scene starts a new run: the app reads this state to end and report it.
  LevelRunState& state = LevelRunState::Of(engine());
  state.won = false;
  state.lost = false;
  state.endedAt = 0.0;
  // Taken from the same clock as endedAt, so their difference is the run's length.
  state.startedAt = engine().time.time;
  state.kills = 0;
}

void GameOverController::OnFirstFrame() {
  Show(RestartButton, false);
  Show(NextLevelButton, false);
  Show(GameOverPanel, false);
  Show(LoadingScreen, false);
  if (engine::UIText* note = ResultNote.Get()) note->text.clear();
  // Allows an ending again; until one runs, both ending methods are open.
  hasGameOver = false;
}

void GameOverController::GameOverAgain() {
  if (hasGameOver) return;
  hasGameOver = true;
  Show(RestartButton, true);
  EndRun(false);
}

void GameOverController::GameOverNextLevel() {
  if (hasGameOver) return;
  hasGameOver = true;
  Show(NextLevelButton, true);
  EndRun(true);
}

void GameOverController::EndRun(bool won) {
  // Set before the save and the sequence, because SaveResult and the panel's title both read it
  // later.
  wonEnding = won;
  LevelRunState& state = LevelRunState::Of(engine());
  state.won = won;
  state.lost = !won;
  state.endedAt = engine().time.time;
  savePending = true;
  StartRoutine(EndSequence());
}

void GameOverController::OnFrameStep() {
  if (!savePending) return;
  // Cleared before saving, so each ending makes one attempt and a failed write is not repeated
  // every frame step.
  savePending = false;
  SaveResult();
}

void GameOverController::SaveResult() {
  // Without a current level nothing is stored and saveOutcome stays empty.
  if (!GameManager::GameLevel) return;
  GameController* run = gameController.Get();
  LevelResult result;
  result.coins = run ? run->TotalCoin : 0;
  result.score = run ? run->GetTotalScore() : GameManager::GameLevel->LastScore;
  result.won = wonEnding;
  // The row of the won level: its number, game type, stars and the level score.
  result.level.Level = GameManager::GameLevel->Level;
  result.level.GameTypeId = GameManager::GameLevel->GameTypeId;
  result.level.StarCount = GameManager::GameLevel->StarCount;
  result.level.LastScore = GameManager::GameLevel->LastScore;
  // Freezes the amount handed to the save, so coins added to the run afterwards do not change what
  // the panel shows.
  resultCoins = result.coins;
  saveOutcome = SaveLevelResult(engine(), result);
  if (*saveOutcome == LevelResultSave::Failed) LevelRunState::Of(engine()).saveFailed = true;
  if (*saveOutcome == LevelResultSave::Practice)
    engine().log.Info("Level " + std::to_string(result.level.Level) + " was played for practice: its result is not saved");
}

int GameOverController::ResultCoins() const {
  // Before the save has run there is no frozen amount, and the live count of the run stands in for
  // it.
  if (resultCoins) return *resultCoins;
  const GameController* run = gameController.Get();
  return run ? run->TotalCoin : 0;
}

engine::Routine GameOverController::EndSequence() {
  co_await engine::Wait{1.0f};
  Show(LoadingScreen, true);
  co_await engine::Wait{2.5f};
  // Requested while the loading screen is still up; a level without an interstitial keeps the same
  // timing.
  if (Interstitial_Ads* ads = interstitial.Get()) ads->RequestAds();
  Show(LoadingScreen, false);
  co_await engine::Wait{1.0f};
  OpenGameOverPanel();
}

std::string GameOverController::RunTimeText(double seconds) {
  // A NaN, infinite or negative length is shown as 0:00.0. The limit of 1e7 seconds below is
  // applied before the cast, so the value fits the integer type.
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  // Tenths, truncated (past a rounding error's worth), so the time shown is not more than the
  // time played; capped at 5999:59.9, which no run reaches.
  long long tenths = std::min(static_cast<long long>(std::min(seconds, 1e7) * 10.0 + 1e-6), 3599999LL);
  // Tenths are split by 600 to the minute: 125.48 s gives 1254 tenths, so 2 minutes and a rest of
  // 54, which prints as "2:05.4".
  long long minutes = tenths / 600, rest = tenths % 600;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", minutes, rest / 10, rest % 10);
  return text;
}

void GameOverController::OpenGameOverPanel() {
  if (!GameManager::GameLevel) return;
  if (engine::UIText* t = Title.Get()) t->text = wonEnding ? kWonTitle : kLostTitle;
  const LevelRunState& state = LevelRunState::Of(engine());
  if (engine::UIText* t = RunTime.Get()) t->text = RunTimeText(state.endedAt - state.startedAt);
  if (engine::UIText* t = Level.Get()) t->text = std::to_string(GameManager::GameLevel->Level);
  if (engine::UIText* t = Score.Get()) t->text = std::to_string(GameManager::GameLevel->LastScore);
  if (engine::UIText* t = Gold.Get()) t->text = std::to_string(ResultCoins());
  // One read of the saved powers for all the rows.
  const std::vector<CharacterPowerLevel> powers =
      powerTypeLevelDtos.empty() ? std::vector<CharacterPowerLevel>{} : GameManager::CharacterPowerLevels.ToVector();
  for (PowerTypeLevelDto& row : powerTypeLevelDtos) {
    engine::UIText* text = row.level.Get();
    if (!text) continue;
    // The single saved record of the row's power; a row without exactly one keeps its text.
    int found = 0, powerLevel = 0;
    // The scan goes on past the first match so that duplicates are counted: two records of the
    // same power give found = 2 and the row is left alone.
    for (const CharacterPowerLevel& p : powers)
      if (p.PowerType == row.PowerType && ++found == 1) powerLevel = p.PowerLevel;
    if (found != 1) continue;
    std::string shown = kLevelFormat;
    // Replaces the three characters of the placeholder, so level 4 reads "Level:4". The format
    // must keep its "{0}", because replace throws when find returns no position.
    shown.replace(shown.find("{0}"), 3, std::to_string(powerLevel));
    text->text = shown;
  }
  if (engine::UIText* note = ResultNote.Get()) {
    // An empty saveOutcome equals neither value, so a panel opened before any save shows no note.
    if (saveOutcome == LevelResultSave::Practice)
      note->text = kPracticeNote;
    else if (saveOutcome == LevelResultSave::Failed)
      note->text = kFailedNote;
    else
      note->text.clear();
  }
  // Shown last, once its texts are filled in.
  Show(GameOverPanel, true);
}

}  // namespace game
