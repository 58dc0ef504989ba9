#pragma once
// An enemy's health. It takes blows (no shield on this side), keeps the enemy's bar, hides
// the bar's canvas once health drops below 0 and pops up the number of a critical hit. The
// enemy's own behaviour decides death from what Damage returns.
#include "engine/core/Engine.h"
#include "game/combat/HealManagerDto.h"

namespace game {

class EnemyHealManager : public engine::Behaviour {
  QM_BEHAVIOUR(EnemyHealManager)
 public:
  // Authored: the bar and pop-up of this enemy.
  HealManagerDto healManagerDto;
  // Health now.
  float CurrentHeal = 0.0f;
  // Full health: authored per enemy and rescaled by the enemy's set-up.
  float StartHeal = 0.0f;

  // One blow; returns the health left.
  float Damage(float damage, bool hasCritic);
  // Adds health with no upper limit.
  void AddHeal(int heal);
  void HealBarUpdate();

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(healManagerDto.HealBarCanvas, healManagerDto.HealBar); }
};

}  // namespace game
