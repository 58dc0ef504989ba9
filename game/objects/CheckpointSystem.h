#pragma once
// Sits on the player and remembers where it comes back: the soft checkpoint, moved forward by
// the checkpoint areas it passes, and the authored hard checkpoint.
#include "engine/core/Engine.h"

namespace game {

class CheckpointSystem : public engine::Behaviour {
  QM_BEHAVIOUR(CheckpointSystem)
 public:
  // Authored start value; overwritten by checkpoint areas.
  engine::Vec2 softCheckpoint{};
  // Authored; the game never changes it.
  engine::Vec2 hardCheckpoint{};

  void ReturnToSoftCheckpoint() { transform().SetPosition(softCheckpoint); }
  void ReturnToHardCheckpoint() { transform().SetPosition(hardCheckpoint); }
};

}  // namespace game
