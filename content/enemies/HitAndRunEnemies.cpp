#include "content/enemies/HitAndRunEnemies.h"

#include <functional>

#include "content/combat/CombatTemplates.h"
#include "content/enemies/EnemyParts.h"
#include "content/enemies/HoverEnemies.h"
#include "engine/physics/Layers.h"
#include "game/enemies/Ememy_6_Controller.h"
#include "game/enemies/Enemy_19_Controller.h"
#include "game/enemies/Enemy_20_Controller.h"
#include "game/enemies/Enemy_21_Controller.h"

namespace content {

namespace {

using game::HitAndRunEnemyController;

// The authored values of one kind (health and damage before the level scaling). An imp closes
// in a little above the player's head (0.3 to 1.4), so its attack point sits below its centre:
// the circle reaches down to a player it hovers over. A retreat goes 4 units above the player,
// well inside ForceReset, so only a player who runs off cancels it.
struct ImpKind {
  int number;
  const char* sprite;
  float startHeal;
  float EnemyShield;
  float EnemyAttackDistance;
  float MoveSpeed;
  float MoveDistance;
  float AttackDelaySecondByAnimation;
  float HurtDelaySecond;
  float AttackSpeed;
  float Damage;
  float attackRange;
  float MeleAttackOffset;
  float EscapeSecond;
  float EscapeOffset;
  float ForceReset;
  std::function<HitAndRunEnemyController&(engine::GameObject&)> add;
};

template <class T>
HitAndRunEnemyController& Add(engine::GameObject& o) {
  return o.AddBehaviour<T>();
}

const std::vector<ImpKind>& Kinds() {
  static const std::vector<ImpKind> kinds = {
      // number sprite heal shield reach speed sight delay hurt windup damage range offset escape offset reset
      {6, "enemy_6", 4, 10, 1.1f, 4.0f, 8, 0.20f, 0.30f, 0.30f, 1.0f, 0.60f, 0.50f, 1.20f, 2.0f, 7.0f,
       Add<game::Ememy_6_Controller>},
      {19, "enemy_19", 6, 20, 1.1f, 4.5f, 9, 0.20f, 0.30f, 0.30f, 1.4f, 0.60f, 0.50f, 1.00f, -2.0f, 7.5f,
       Add<game::Enemy_19_Controller>},
      {20, "enemy_20", 8, 30, 1.2f, 5.0f, 10, 0.15f, 0.25f, 0.25f, 1.8f, 0.65f, 0.55f, 0.90f, 2.5f, 8.0f,
       Add<game::Enemy_20_Controller>},
      {21, "enemy_21", 10, 45, 1.2f, 5.5f, 11, 0.15f, 0.25f, 0.25f, 2.2f, 0.65f, 0.55f, 0.80f, -2.5f, 8.5f,
       Add<game::Enemy_21_Controller>},
  };
  return kinds;
}

}  // namespace

const std::vector<int>& HitAndRunEnemyKinds() {
  static const std::vector<int> numbers = KindNumbers(Kinds());
  return numbers;
}

std::map<std::string, engine::Template> MakeHitAndRunEnemyTemplates(engine::Engine& e) {
  std::map<std::string, engine::Template> out;
  for (const ImpKind& k : Kinds()) {
    std::string name = EnemyName(k.number);
    engine::Template t = MakeFlyingEnemy(e, name, k.sprite, {0.6f, 0.7f}, {0.0f, 0.0f}, k.startHeal, {k.MeleAttackOffset, -0.4f});
    HitAndRunEnemyController& c = k.add(*t);
    SetEnemyTuning(e, c, k);
    c.attackRange = k.attackRange;
    c.EnemylayerMask = engine::LayerMask::FromNames({"Character"});
    c.AttackPoint = FlyingAttackPoint(t);
    c.MeleAttackOffset = k.MeleAttackOffset;
    c.EscapeSecond = k.EscapeSecond;
    c.EscapeOffset = k.EscapeOffset;
    c.ForceReset = k.ForceReset;
    const CombatTemplates& fx = CombatTemplates::Of(e);
    // The claw's spark shows two units above the player it struck.
    c.AttackParticleEffect = fx.hitEffect;
    out[name] = t;
  }
  return out;
}

}  // namespace content
