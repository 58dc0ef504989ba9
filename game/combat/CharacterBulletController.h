#pragma once
// The wind shot of the fourth attack button. A hit damages the enemy and throws it: a killed
// one (also one that was dead already) up and away from the way it faces, four to eight times
// WindPowerEffect hard, after handing it the drop list; a survivor straight back against its
// facing with WindPowerEffect. Each hit shows the impact effect on the enemy.
#include "game/combat/CharacterBullet.h"

namespace game {

class CharacterBulletController : public CharacterBullet {
  QM_BEHAVIOUR(CharacterBulletController)

 protected:
  void Hit(BaseEnemyController& enemy, engine::Collider2D& collider) override;
};

}  // namespace game
