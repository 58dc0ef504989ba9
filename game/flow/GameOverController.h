#pragma once
// The level's endings. For now only the lost one: the first call of GameOverAgain ends the run
// as lost; later calls do nothing.
#include "engine/core/Engine.h"
#include "game/flow/GameController.h"

namespace game {

class GameOverController : public engine::Behaviour {
  QM_BEHAVIOUR(GameOverController)
 public:
  // Authored: the level's run (its coin count).
  engine::Ref<GameController> gameController;
  // True once an ending has run.
  bool hasGameOver = false;

  // The lost ending; acts once per level.
  void GameOverAgain();

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(gameController); }
};

}  // namespace game
