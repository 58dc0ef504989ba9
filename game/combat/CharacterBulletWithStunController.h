#pragma once
// The stun shot of the third attack button. A hit damages the enemy; one that survives is
// handed the drop list (so it drops its loot at its first stun-shot hit, if it never dropped)
// and, on an even chance, is stunned with StunEffect shown on it and StunDeadEffect at it. A
// kill by the stun shot drops nothing. Each hit shows the impact effect; the shot never pushes.
#include "game/combat/CharacterBullet.h"

namespace game {

class CharacterBulletWithStunController : public CharacterBullet {
  QM_BEHAVIOUR(CharacterBulletWithStunController)
 public:
  // A draw from 0 to 99 at or above this stuns.
  static constexpr int kStunFrom = 50;

  // Authored: attached to a stunned enemy while the stun lasts.
  engine::Template StunEffect;
  // Authored: spawned at the enemy when the stun is applied.
  engine::Template StunDeadEffect;

 protected:
  void Hit(BaseEnemyController& enemy, engine::Collider2D& collider) override;
};

}  // namespace game
