/*
 * Each frame step picks the nearest usable object in reach and moves the icon to it. Interact and
 * Throw then act on what that step and SetPickedUpObject left behind, so they do no searching of
 * their own.
 */
#include "game/objects/InteractSystem.h"

#include "engine/physics/Physics.h"
#include "game/objects/PickUpObject.h"
#include "game/physics/CharacterController2D.h"

namespace game {

void InteractSystem::VisitRefs(engine::RefVisitor& v) { v(inputIcon, pickedUp, closestObject, pConfig, character); }
CharacterController2D* InteractSystem::Character() const { return character.Get(); }

PickUpObject* InteractSystem::PickedUpObject() const { return pickedUp.Get(); }
void InteractSystem::SetPickedUpObject(PickUpObject* object) {
  pickedUp = object ? engine::MakeRef(object) : engine::Ref<PickUpObject>{};
}

void InteractSystem::OnFirstFrame() {
  if (engine::SpriteRenderer* icon = inputIcon.Get()) icon->SetEnabled(false);
  character = engine::MakeRef(GetBehaviour<CharacterController2D>());
  pConfig = engine::MakeRef(PhysicsConfig::FindInScene(engine()));
}

void InteractSystem::OnFrameStep() {
  // Cleared before the search, so a target that left reach or was switched off cannot be used
  // again.
  closestObject.Reset();
  PhysicsConfig* config = pConfig.Get();
  if (!config) return;
  engine::Vec2 at = transform().Position();
  InteractableObject* best = nullptr;
  float bestDistance = 0.0f;
  // The search circle is shifted by rangePositionOffset, but distances below are measured from the
  // unshifted position, so the offset changes what is found and not how it is ranked.
  for (engine::Collider2D* c : engine::PhysicsWorld::Of(engine()).OverlapCircleAll(
           at + rangePositionOffset, interactRange, config->interactableMask)) {
    auto* candidate = c->gameObject().GetBehaviour<InteractableObject>();
    if (!candidate || !candidate->interactable) continue;
    // Pick-ups drop out while something is carried or canPickup is off, which lets a switch
    // further away become the target.
    if (dynamic_cast<PickUpObject*>(candidate) && (!canPickup || PickedUpObject())) continue;
    float distance = (c->gameObject().transform().Position() - at).Magnitude();
    // A later candidate wins only when strictly nearer: ties keep the one found first.
    if (!best || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  if (best) closestObject = engine::MakeRef(best);
  ShowIcon(best);
}

void InteractSystem::ShowIcon(InteractableObject* over) {
  engine::SpriteRenderer* icon = inputIcon.Get();
  if (!icon) return;
  icon->SetEnabled(over != nullptr);
  engine::Transform& t = icon->transform();
  if (!over) {
    // When hidden, the icon returns under this object instead of staying a child of the last
    // target.
    if (t.Parent() != &transform()) t.SetParent(&transform());
    return;
  }
  if (t.Parent() != &over->transform()) t.SetParent(&over->transform());
  t.SetPosition(over->transform().Position() + iconPositionOffset);
}

void InteractSystem::Interact() {
  InteractableObject* object = closestObject.Get();
  if (!object) return;
  // Cleared before the object acts: a second call before the next frame step finds no target and
  // does nothing.
  closestObject.Reset();
  object->Interact(*this);
}

void InteractSystem::Throw() {
  if (PickUpObject* carried = PickedUpObject()) carried->Throw(throwForce);
}

}  // namespace game
