#pragma once
// Parts every enemy template shares. An enemy kind's template calls
//
//   content::AddEnemyHealth(t, 20.0f);   // before its BaseEnemyController kind
//
// to get its health keeper with a bar over its head (a world-space canvas child "Heal Bar
// Canvas" with a back and a red fill) and the pop-up number of critical hits.
#include <string>
#include <vector>

#include "content/combat/CombatTemplates.h"
#include "engine/core/Engine.h"
#include "game/combat/EnemyHealManager.h"
#include "game/enemies/BaseEnemyController.h"

namespace content {

// Height of the bar's centre above the enemy's position, in world units, by default.
constexpr float kEnemyBarHeight = 0.8f;

// Adds an EnemyHealManager with `startHeal` (before the level scaling) and its display to an
// enemy template.
game::EnemyHealManager& AddEnemyHealth(engine::Template& enemy, float startHeal, float barHeight = kEnemyBarHeight);

// The pop-up of a critical hit: a world-space canvas with the number in yellow, rising and
// fading for 0.8 seconds. One per engine, made on first use.
engine::Template CriticPopUpTemplate(engine::Engine& e);

// A walking enemy's template: tag and layer "Enemy", a trigger box of `size` standing on the
// cell's floor (it falls through everything until its first touch of the ground, which makes
// its body static), a dynamic body that does not turn, and its health with the bar over its head.
engine::Template MakeWalkingEnemy(engine::Engine& e, const std::string& name, engine::Vec2 size, float startHeal);

// An enemy kind's template name, "Enemy_N", as the colour table names it.
std::string EnemyName(int number);

// The kind numbers of a family's table, in its order.
template <class Kind>
std::vector<int> KindNumbers(const std::vector<Kind>& kinds) {
  std::vector<int> out;
  for (const Kind& k : kinds) out.push_back(k.number);
  return out;
}

// The base behaviour's authored values, which every kind's table row gives under the same names,
// and the spark and cry of a blow it survives and the puff and cry of its death.
template <class Kind>
void SetEnemyTuning(engine::Engine& e, game::BaseEnemyController& c, const Kind& k) {
  c.EnemyShield = k.EnemyShield;
  c.EnemyAttackDistance = k.EnemyAttackDistance;
  c.MoveSpeed = k.MoveSpeed;
  c.MoveDistance = k.MoveDistance;
  c.AttackDelaySecondByAnimation = k.AttackDelaySecondByAnimation;
  c.HurtDelaySecond = k.HurtDelaySecond;
  c.AttackSpeed = k.AttackSpeed;
  c.Damage = k.Damage;
  c.GetDamageParticleEffect = CombatTemplates::Of(e).enemyHurtEffect;
  c.DeadEffect = CombatTemplates::Of(e).enemyDeathEffect;
}

}  // namespace content
