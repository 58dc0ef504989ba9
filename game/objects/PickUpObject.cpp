/*
 * Interact and Throw are a pair: the first remembers the carrier and the old parent, hangs the
 * object under the carrier and switches its physics off, and the second uses what was remembered
 * to undo this and launch it.
 */
#include "game/objects/PickUpObject.h"

#include "engine/physics/Physics.h"
#include "game/objects/InteractSystem.h"
#include "game/physics/CharacterController2D.h"

namespace game {

void PickUpObject::SetBodyEnabled(bool on) {
  if (ObjectController2D* body = Controller()) body->SetEnabled(on);
  if (auto* collider = GetBehaviour<engine::Collider2D>()) collider->SetEnabled(on);
}

void PickUpObject::Interact(InteractSystem& with) {
  system = engine::MakeRef(&with);
  with.SetPickedUpObject(this);
  carried_ = true;
  engine::Transform& holder = with.transform();
  transform().SetPosition(holder.Position() + with.pickupPositionOffset);
  engine::Transform* parent = transform().Parent();
  // Must be read before SetParent below, which replaces the parent that Throw has to restore.
  oldParent = parent ? parent->gameObject().SelfRef() : engine::Ref<engine::GameObject>{};
  transform().SetParent(&holder);
  SetBodyEnabled(false);
}

void PickUpObject::Throw(engine::Vec2 force) {
  SetBodyEnabled(true);
  InteractSystem* with = system.Get();
  ObjectController2D* body = Controller();
  if (body) {
    engine::Vec2 motion{};
    bool facingRight = true;
    if (CharacterController2D* c = with ? with->Character() : nullptr) {
      motion = c->speed + c->externalForce;
      facingRight = c->FacingRight;
    }
    // Only the throw's x is mirrored by facing. With force {5, 3}, facing left and moving at {-2,
    // 0}, a body without earlier force gets {-7, 3}.
    body->externalForce = {force.x * (facingRight ? 1.0f : -1.0f) + motion.x + body->externalForce.x,
                           force.y + motion.y + body->externalForce.y};
  }
  // If the old parent is gone by now, the object is put at the top of the scene.
  engine::GameObject* parent = oldParent.Get();
  transform().SetParent(parent ? &parent->transform() : nullptr);
  carried_ = false;
  if (with) with->SetPickedUpObject(nullptr);
}

}  // namespace game
