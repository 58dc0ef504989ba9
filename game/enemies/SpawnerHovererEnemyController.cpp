/*
 * Turns a hit into spawns: PrepareHit first redraws the flight offset, then minion and effect
 * appear unrotated at the enemy's position.
 */
#include "game/enemies/SpawnerHovererEnemyController.h"

namespace game {

void SpawnerHovererEnemyController::Attack() {
  if (!AttackPoint.Get()) return;
  PrepareHit();
  engine::Vec2 at = transform().Position();
  if (engine::Template minion = ChooseSpawn()) engine().Spawn(minion, at, 0.0f);
  if (AttackParticleEffect) engine().Spawn(AttackParticleEffect, at, 0.0f);
}

}  // namespace game
