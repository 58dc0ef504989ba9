#include "game/flow/GameOverController.h"

#include "game/flow/LevelRunState.h"

namespace game {

void GameOverController::OnFirstFrame() { hasGameOver = false; }

void GameOverController::GameOverAgain() {
  if (hasGameOver) return;
  hasGameOver = true;
  auto& state = LevelRunState::Of(engine());
  if (state.won || state.lost) return;
  state.lost = true;
  state.endedAt = engine().time.time;
}

}  // namespace game
