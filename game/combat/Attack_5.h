#pragma once
// The air jump's burst: three strikes of the circle around the attack point, the first at once
// and two more 0.01 seconds apart. Every enemy in the circle takes an ordinary hit on each
// strike and shows the attack effect; the first enemy hit of a jump also gets the hit sound.
#include "game/combat/BaseAttack.h"

namespace game {

class Attack_5 : public BaseAttack {
  QM_BEHAVIOUR(Attack_5)
 public:
  static constexpr float kStrikeGap = 0.01f;

  // Authored: spawned once per jump at the first enemy hit; it plays the hit sound.
  engine::Template AudioObject;

 private:
  bool hasAudio = false;

 public:
  // Called by the character on each air jump.
  void Attack() override;
  void OnFirstFrame() override;

 protected:
  void CheckReferences() override;

 private:
  void Strike();
  engine::Routine TwoMoreStrikes();
};

}  // namespace game
