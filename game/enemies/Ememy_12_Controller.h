#pragma once
// Enemy kind 12, a calling wisp: a hoverer whose hit spawns its one SpamObject template.
#include "game/enemies/SpawnerHovererEnemyController.h"

namespace game {

class Ememy_12_Controller : public SpawnerHovererEnemyController {
  QM_BEHAVIOUR(Ememy_12_Controller)
 public:
  // Authored: the minion each hit spawns.
  engine::Template SpamObject;

  void OnFirstFrame() override;

 protected:
  engine::Template ChooseSpawn() override { return SpamObject; }
};

}  // namespace game
