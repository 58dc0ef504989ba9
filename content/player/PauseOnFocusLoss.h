#pragma once
// Pauses the level when the game window loses the focus (the player switched to another
// window): the pause overlay opens as if the pause button had been pressed, and the game waits
// there for the player's return. Nothing happens once the level is paused or has ended.
#include <cstdint>

#include "engine/core/Engine.h"
#include "game/flow/GameController.h"

namespace content {

class PauseOnFocusLoss : public engine::Behaviour {
  QM_BEHAVIOUR(PauseOnFocusLoss)
 public:
  // Authored: the level's run.
  engine::Ref<game::GameController> game;

  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(game); }

 private:
  uint64_t seenLosses_ = 0;
};

}  // namespace content
