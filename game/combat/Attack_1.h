#pragma once
// The first attack button's strike: after AttackDelay the attack point moves to the side the
// character faces and the circle around it strikes every enemy in it (a quarter of the hits
// critical) and breaks the barrels and chests in it. Each enemy hit shows the attack effect on
// the enemy; a strike that met nothing at all shows it at the attack point.
#include "game/combat/BaseAttack.h"

namespace game {

class Attack_1 : public BaseAttack {
  QM_BEHAVIOUR(Attack_1)
 public:
  // Critical rolls draw from 0 to this − 1 (critical below DefaultSettings::CriticPercent).
  static constexpr int kCriticRange = 80;
  static constexpr const char* kHitLine = "hit";

  // Starts the delayed strike and returns at once; presses during the delay strike again.
  void Attack() override;

 protected:
  void CheckReferences() override;

 private:
  engine::Routine Strike();
};

}  // namespace game
