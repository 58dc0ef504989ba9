#pragma once
// Something the player can carry and throw: picked up, it sits at the character's hands and
// travels with it, its body and collider off; thrown, it flies off with the throw's force plus
// the character's own motion.
#include "engine/core/Engine.h"
#include "game/objects/InteractableObject.h"
#include "game/physics/ObjectController2D.h"

namespace game {

class PickUpObject : public InteractableObject {
  QM_BEHAVIOUR(PickUpObject)
 public:
  ObjectController2D* Controller() const { return GetBehaviour<ObjectController2D>(); }
  bool Carried() const { return carried_; }

  void Interact(InteractSystem& with) override;
  void Throw(engine::Vec2 force);
  void VisitRefs(engine::RefVisitor& v) override {
    InteractableObject::VisitRefs(v);
    v(oldParent);
  }

 private:
  void SetBodyEnabled(bool on);
  // The parent before the pick-up (none for an object at the scene's top).
  engine::Ref<engine::GameObject> oldParent;
  bool carried_ = false;
};

}  // namespace game
