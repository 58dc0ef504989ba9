#pragma once
// The fourth attack button: fires one wind shot (a fifth of them critical).
#include "game/combat/Attack_Shot.h"
#include "game/combat/CharacterBulletController.h"

namespace game {

class Attack_4 : public ShotAttack<CharacterBulletController> {
  QM_BEHAVIOUR(Attack_4)
};

}  // namespace game
