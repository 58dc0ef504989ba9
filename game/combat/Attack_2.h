#pragma once
// The second attack button's blast: after AttackDelay the circle around the attack point (where
// it stands) strikes every enemy in it (a fifth of the hits critical) and throws each one with a
// physics body up and away from the way it faces, a killed one two to three and a half times as
// hard. Each enemy hit shows the damage effect on it; a blast that met an enemy shakes the
// camera once. Barrels and chests are not its business, and a miss shows nothing.
#include "engine/camera/CameraImpulse.h"
#include "game/combat/BaseAttack.h"

namespace game {

class Attack_2 : public BaseAttack {
  QM_BEHAVIOUR(Attack_2)
 public:
  static constexpr int kCriticRange = 100;
  static constexpr const char* kHitLine = "hit";

  // Authored: fired once per blast that met an enemy.
  engine::Ref<engine::CameraImpulseSource> cameraImpulseSource;
  // Authored: spawned on each enemy hit.
  engine::Template DamageEffect;

 private:
  bool hasEnemy = false;

 public:
  // Authored: strength of the knock-back.
  float WindPowerEffect = 0.0f;

  // Starts the delayed blast and returns at once.
  void Attack() override;
  void VisitRefs(engine::RefVisitor& v) override {
    BaseAttack::VisitRefs(v);
    v(cameraImpulseSource);
  }

 protected:
  void CheckReferences() override;

 private:
  engine::Routine Strike();
};

}  // namespace game
