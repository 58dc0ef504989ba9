#include "content/enemies/ShooterEnemies.h"

#include <functional>

#include "content/combat/CombatTemplates.h"
#include "content/enemies/EnemyBullets.h"
#include "content/enemies/EnemyLook.h"
#include "content/enemies/EnemyParts.h"
#include "engine/physics/Physics.h"
#include "game/enemies/Ememy_14_Controller.h"
#include "game/enemies/Ememy_3_Controller.h"
#include "game/enemies/Ememy_4_Controller.h"

namespace content {

namespace {

using game::ShooterEnemyController;

// The authored values of one kind; health and damage are before the level scaling. Shooters
// are frail and keep their distance: they stop to shoot from EnemyAttackDistance, well inside
// the reach of their projectile.
struct ShooterKind {
  int number;
  const char* sprite;
  engine::Vec2 size;  // the body's box, standing on the cell's floor
  float startHeal;
  float EnemyShield;
  float EnemyAttackDistance;
  float MoveSpeed;
  float MoveDistance;
  float AttackDelaySecondByAnimation;
  float HurtDelaySecond;
  float AttackSpeed;
  float Damage;
  engine::Vec2 muzzle;  // StartBulletPosition's local position
  float AddForce;       // the thrower's impulse per unit of distance
  engine::Template EnemyBullets::*bullet;
  std::function<ShooterEnemyController&(engine::GameObject&)> add;
};

template <class T>
ShooterEnemyController& Add(engine::GameObject& o) {
  return o.AddBehaviour<T>();
}

// The thrower's 1.4 per unit lands a stone thrown at a point 3 units above a player 2 to 7
// units away close to the player's feet under the world's gravity.
const std::vector<ShooterKind>& Kinds() {
  static const std::vector<ShooterKind> kinds = {
      // number sprite size heal shield reach speed sight delay hurt windup damage muzzle force bullet
      {3, "enemy_3", {0.6f, 0.85f}, 3, 5, 7.0f, 2.0f, 10, 0.40f, 0.30f, 0.60f, 1.0f, {0.45f, 0.15f}, 0.0f,
       &EnemyBullets::arrow, Add<game::Ememy_3_Controller>},
      {4, "enemy_4", {0.6f, 0.85f}, 5, 15, 8.0f, 2.2f, 11, 0.35f, 0.25f, 0.50f, 1.4f, {0.45f, 0.15f}, 0.0f,
       &EnemyBullets::bolt, Add<game::Ememy_4_Controller>},
      {14, "enemy_14", {0.7f, 0.85f}, 8, 25, 6.0f, 1.6f, 9, 0.50f, 0.35f, 0.70f, 2.0f, {0.55f, 0.6f}, 1.4f,
       &EnemyBullets::stone, Add<game::Ememy_14_Controller>},
  };
  return kinds;
}


engine::Template MakeKind(engine::Engine& e, const ShooterKind& k) {
  engine::Template t = MakeWalkingEnemy(e, EnemyName(k.number), k.size, k.startHeal);
  AddEnemyLook(t, k.sprite, 16);
  engine::GameObject& muzzle = e.CreateTemplateChild(*t, "StartBulletPosition");
  muzzle.transform().SetLocalPosition(k.muzzle);
  ShooterEnemyController& c = k.add(*t);
  SetEnemyTuning(e, c, k);
  c.Bullet = EnemyBullets::Of(e).*k.bullet;
  c.StartBulletPosition = muzzle.SelfRef();
  if (auto* thrower = dynamic_cast<game::Ememy_14_Controller*>(&c)) thrower->AddForce = k.AddForce;
  return t;
}

}  // namespace

const std::vector<int>& ShooterEnemyKinds() {
  static const std::vector<int> numbers = KindNumbers(Kinds());
  return numbers;
}

std::map<std::string, engine::Template> MakeShooterEnemyTemplates(engine::Engine& e) {
  std::map<std::string, engine::Template> out;
  for (const ShooterKind& k : Kinds()) out[EnemyName(k.number)] = MakeKind(e, k);
  return out;
}

}  // namespace content
