#pragma once
// The spawning hoverers: a hoverer whose hit deals no damage itself but spawns a minion at the
// enemy's position (the kind chooses which), with AttackParticleEffect there when it is set.
#include "game/enemies/HovererEnemyController.h"

namespace game {

class SpawnerHovererEnemyController : public HovererEnemyController {
 public:
  void Attack() override;

 protected:
  // The minion this hit spawns; empty when the kind has none to give (its first frame said so).
  virtual engine::Template ChooseSpawn() = 0;
};

}  // namespace game
