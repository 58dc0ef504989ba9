#pragma once
// The dash's sweep: from the dash's start until it stops, the circle around the attack point
// strikes at once and then every 0.02 seconds (one more strike follows the stop when it fell
// inside a wait). Every enemy in the circle takes an ordinary hit on each strike; the first
// enemy hit of a dash gets the hit sound. The dash effect follows 2 units above the attack while
// the sweep runs and goes 0.2 seconds after it.
#include "game/combat/BaseAttack.h"

namespace game {

class Attack_6 : public BaseAttack {
  QM_BEHAVIOUR(Attack_6)
 public:
  static constexpr float kSweepPeriod = 0.02f;
  static constexpr float kEffectHeight = 2.0f;
  static constexpr float kEffectLinger = 0.2f;

  // Authored: spawned once per dash at the first enemy hit; it plays the hit sound.
  engine::Template AudioObject;

 private:
  bool hasAudio = false;
  bool hasAttack = false;
  // The dash effect of the running sweep.
  engine::Ref<engine::GameObject> dashingObj;

 public:
  // Called by the character when a dash starts and when it stops.
  void Attack() override;
  void EndAttack() override;
  bool Sweeping() const { return hasAttack; }
  engine::GameObject* DashEffect() const { return dashingObj.Get(); }

  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override {
    BaseAttack::VisitRefs(v);
    v(dashingObj);
  }

 protected:
  void CheckReferences() override;

 private:
  void Strike();
  engine::Routine Sweep();
};

}  // namespace game
