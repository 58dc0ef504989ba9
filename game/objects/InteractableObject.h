#pragma once
// Anything the player can interact with through its interaction system.
#include "engine/core/Engine.h"

namespace game {

class InteractSystem;

class InteractableObject : public engine::Behaviour {
 public:
  bool interactable = true;

  virtual void Interact(InteractSystem& with) = 0;
  void VisitRefs(engine::RefVisitor& v) override;

 protected:
  engine::Ref<InteractSystem> system;
};

}  // namespace game
