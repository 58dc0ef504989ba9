#pragma once
// Enemy kind 11, a summoning wisp: a hoverer whose hit spawns one of its SpamObject templates,
// chosen uniformly, and that does nothing at all while stunned (it stops in the air even while
// fleeing).
#include <vector>

#include "game/enemies/SpawnerHovererEnemyController.h"

namespace game {

class Ememy_11_Controller : public SpawnerHovererEnemyController {
  QM_BEHAVIOUR(Ememy_11_Controller)
 public:
  // Authored: the minions a hit chooses from.
  std::vector<engine::Template> SpamObject;

  void OnFirstFrame() override;

 protected:
  bool FreezesWhileStunned() const override { return true; }
  engine::Template ChooseSpawn() override;
};

}  // namespace game
