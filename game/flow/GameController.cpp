/*
 * Runs the coin count and the pause of a level. The pause has no flag of its own: the engine's
 * time scale is the state, and the toggle reads it to decide which way to go. The input action
 * calls the same toggle as Resume, and it listens only while this object is enabled.
 */
#include "game/flow/GameController.h"

#include <string>

#include "game/data/GameManager.h"
#include "game/flow/LevelRunState.h"

namespace game {

void GameController::OnCreate() {
  controls = std::make_unique<InputMaster>(engine());
  controls->Player().Pause().started.Add([this](const InputMaster::CallbackContext&) { PauseResumeToogle(); }, this);
}

void GameController::OnEnable() {
  if (controls) controls->Player().Pause().Enable();
}

void GameController::OnDisable() {
  if (controls) controls->Player().Pause().Disable();
}

void GameController::OnFirstFrame() {
  TotalCoin = 0;
  ShowCoins();
  if (engine::GameObject* overlay = PauseCanvas.Get()) overlay->SetActive(false);
}

void GameController::AddCoin(int coin) {
  TotalCoin += coin;
  ShowCoins();
}

int GameController::GetTotalScore() const { return GameManager::GameLevel ? GameManager::GameLevel->LastScore : 0; }

// A scale other than 1 counts as paused, so at 0.5 the toggle would resume to 1.
bool GameController::IsPaused() const { return engine().time.timeScale != 1.0f; }

void GameController::PauseResumeToogle() {
  // Resuming is decided before the check for an ended run, so a pause already in force can still
  // be lifted.
  if (IsPaused()) {
    engine().SetTimeScale(1);
    if (engine::GameObject* overlay = PauseCanvas.Get()) overlay->SetActive(false);
    return;
  }
  // Once the level has ended its end sequence runs on game time: a pause then would hold the
  // results panel back behind the overlay, so the toggle does nothing.
  const LevelRunState& state = LevelRunState::Of(engine());
  if (state.won || state.lost) return;
  if (GameManager::GameLevel) {
    // Score and level are copied on pausing only; they cannot go stale while the overlay is up
    // unless the score changes with time stopped.
    if (engine::UIText* t = ScoreText.Get()) t->text = std::to_string(GameManager::GameLevel->LastScore);
    if (engine::UIText* t = LevelText.Get()) t->text = std::to_string(GameManager::GameLevel->Level);
  }
  if (engine::GameObject* overlay = PauseCanvas.Get()) overlay->SetActive(true);
  engine().SetTimeScale(0);
}

void GameController::ShowCoins() {
  if (engine::UIText* text = CoinText.Get()) text->text = std::to_string(TotalCoin);
}

}  // namespace game
