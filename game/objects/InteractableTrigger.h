#pragma once
// An interaction point on a switch: interacting triggers the switch on the same object; a
// one-shot switch that is on can no longer be interacted with.
#include "game/objects/InteractableObject.h"
#include "game/objects/TriggerObject.h"

namespace game {

class InteractableTrigger : public InteractableObject {
  QM_BEHAVIOUR(InteractableTrigger)
 public:
  void OnFirstFrame() override { trigger = engine::MakeRef(GetBehaviour<TriggerObject>()); }
  void Interact(InteractSystem& with) override;
  void VisitRefs(engine::RefVisitor& v) override {
    InteractableObject::VisitRefs(v);
    v(trigger);
  }

 private:
  engine::Ref<TriggerObject> trigger;
};

}  // namespace game
