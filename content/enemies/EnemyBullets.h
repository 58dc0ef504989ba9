#pragma once
// The projectiles the shooting enemies fire, made once per engine on first use:
//
//   const content::EnemyBullets& shots = content::EnemyBullets::Of(engine);
//   shooter.Bullet = shots.arrow;
//
// Each is an object on the "Bullet" layer with its sprite, a solid (not trigger) collider on a
// dynamic body of mass 1 (an impulse of 10 flies at 10 units per second) and an
// EnemyBulletController with its lifetime and its end: the arrow leaves an arrow that sticks in
// the ground, the bolt and the stone a burst.
#include "engine/core/Engine.h"

namespace content {

class EnemyBullets : public engine::EngineModule {
 public:
  explicit EnemyBullets(engine::Engine& engine);
  static EnemyBullets& Of(engine::Engine& e) { return e.Module<EnemyBullets>(); }

  // "Enemy Arrow": flies straight (no gravity); ends as arrowStuck.
  engine::Template arrow;
  // "Enemy Bolt": the dark archer's, flies straight; ends as boltBurst.
  engine::Template bolt;
  // "Enemy Stone": the thrower's, falls under gravity; ends as stoneBurst.
  engine::Template stone;
  // "Arrow Stuck": the arrow's picture on a falling box with an ArrowDestroyEffectController.
  engine::Template arrowStuck;
  // Short bursts played once where a bolt or a stone ended.
  engine::Template boltBurst;
  engine::Template stoneBurst;
};

}  // namespace content
