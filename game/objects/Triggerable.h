#pragma once
// A receiver (a door, a gate) whose animator's "active" follows a switch every frame.
#include "engine/anim/Animator.h"
#include "game/objects/TriggerObject.h"

namespace game {

class Triggerable : public engine::Behaviour {
  QM_BEHAVIOUR(Triggerable)
 public:
  static constexpr const char* ANIMATION_ACTIVE = "active";

  // Authored.
  engine::Ref<TriggerObject> trigger;
  // Found on the first frame.
  engine::Ref<engine::Animator> animator;

  void OnFirstFrame() override { animator = engine::MakeRef(GetBehaviour<engine::Animator>()); }
  void OnFrameStep() override {
    engine::Animator* a = animator.Get();
    TriggerObject* t = trigger.Get();
    if (a && t) a->SetBool(ANIMATION_ACTIVE, t->Active());
  }
  void VisitRefs(engine::RefVisitor& v) override { v(trigger, animator); }
};

}  // namespace game
