#pragma once
// An on/off switch: each collider entering its area flips it (a one-shot switch stays on once
// on) and its animator's "active" follows. Trigger does the same flip for an interaction.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace game {

class TriggerObject : public engine::Behaviour {
  QM_BEHAVIOUR(TriggerObject)
 public:
  static constexpr const char* ANIMATION_ACTIVE = "active";

  // Authored: once active it stays active.
  bool oneShot = false;

  virtual bool Active() const { return active_; }
  virtual void SetActive(bool value) { active_ = value; }
  // An interaction with the switch: flipped as an entering collider flips it.
  virtual void Trigger();

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override { v(animator); }

 protected:
  // Flips Active unless a one-shot switch is already on; the animator follows.
  void Toggle();
  void ShowActive();
  engine::Ref<engine::Animator> animator;

 private:
  bool active_ = false;
};

}  // namespace game
