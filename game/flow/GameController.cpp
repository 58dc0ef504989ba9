#include "game/flow/GameController.h"

#include <string>

#include "engine/platform/Preferences.h"
#include "game/data/AssistSettings.h"
#include "game/data/GameManager.h"
#include "game/flow/LevelRunState.h"

namespace game {

void GameController::OnCreate() {
  controls = std::make_unique<InputMaster>(engine());
  controls->Player().Pause().started.Add([this](const InputMaster::CallbackContext&) { PauseResumeToogle(); }, this);
  // The level plays at the chosen game speed from its first step.
  AssistSettings::Load(engine().Module<engine::Preferences>());
  ApplyGameSpeed();
}

void GameController::ApplyGameSpeed() {
  appliedSpeed_ = AssistSettings::GameSpeed();
  engine().SetTimeScale(appliedSpeed_);
}

void GameController::OnFrameStep() {
  // A game speed changed in the options (over the menu or the pause) applies at once.
  if (!paused && appliedSpeed_ != AssistSettings::GameSpeed()) ApplyGameSpeed();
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

bool GameController::IsPaused() const { return paused; }

void GameController::PauseResumeToogle() {
  if (IsPaused()) {
    paused = false;
    ApplyGameSpeed();
    if (engine::GameObject* overlay = PauseCanvas.Get()) overlay->SetActive(false);
    return;
  }
  // Once the level has ended its end sequence runs on game time: a pause then would hold the
  // results panel back behind the overlay, so the toggle does nothing.
  const LevelRunState& state = LevelRunState::Of(engine());
  if (state.won || state.lost) return;
  if (GameManager::GameLevel) {
    if (engine::UIText* t = ScoreText.Get()) t->text = std::to_string(GameManager::GameLevel->LastScore);
    if (engine::UIText* t = LevelText.Get()) t->text = std::to_string(GameManager::GameLevel->Level);
  }
  if (engine::GameObject* overlay = PauseCanvas.Get()) overlay->SetActive(true);
  paused = true;
  engine().SetTimeScale(0);
}

void GameController::ShowCoins() {
  if (engine::UIText* text = CoinText.Get()) text->text = std::to_string(TotalCoin);
}

}  // namespace game
