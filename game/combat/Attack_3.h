#pragma once
// The third attack button: fires one stun shot (a fifth of them critical).
#include "game/combat/Attack_Shot.h"
#include "game/combat/CharacterBulletWithStunController.h"

namespace game {

class Attack_3 : public ShotAttack<CharacterBulletWithStunController> {
  QM_BEHAVIOUR(Attack_3)
};

}  // namespace game
