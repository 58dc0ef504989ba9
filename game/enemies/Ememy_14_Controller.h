#pragma once
// Enemy kind 14, a thrower: a shooting chaser whose hit lobs its projectile toward a point above
// the player, the harder the farther the player is.
#include "game/enemies/ShooterEnemyController.h"

namespace game {

class Ememy_14_Controller : public ShooterEnemyController {
  QM_BEHAVIOUR(Ememy_14_Controller)
 public:
  // Authored: impulse per unit of distance to the player.
  float AddForce = 0.0f;

  // How far above the player the throw is aimed.
  static constexpr float kLobHeight = 3.0f;

  void Attack() override;
};

}  // namespace game
