#pragma once
// A trigger area (the bottom of a pit) that sends the player back to its soft checkpoint
// through the player controller's soft respawn. With hardCheckpoint set it does nothing.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace game {

class CheckpointReturnTrigger : public engine::Behaviour {
  QM_BEHAVIOUR(CheckpointReturnTrigger)
 public:
  // Authored.
  bool hardCheckpoint = false;

  void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
