#pragma once
// Sits on the player: every frame it finds the nearest interactable object in reach and shows
// the input icon above it; the interact action lets that object act (a switch flips, a crate is
// picked up), and the throw action throws what is carried.
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/InteractableObject.h"
#include "game/physics/PhysicsConfig.h"

namespace game {

class CharacterController2D;
class PickUpObject;

class InteractSystem : public engine::Behaviour {
  QM_BEHAVIOUR(InteractSystem)
 public:
  // Authored.
  float interactRange = 0.5f;
  engine::Vec2 rangePositionOffset{};
  engine::Ref<engine::SpriteRenderer> inputIcon;
  engine::Vec2 iconPositionOffset{};
  bool canPickup = false;
  engine::Vec2 pickupPositionOffset{};
  engine::Vec2 throwForce{};

  PickUpObject* PickedUpObject() const;
  void SetPickedUpObject(PickUpObject* object);
  InteractableObject* ClosestObject() const { return closestObject.Get(); }
  CharacterController2D* Character() const;

  // Lets the nearest interactable act.
  void Interact();
  // Throws what is carried.
  void Throw();

  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void ShowIcon(InteractableObject* over);
  engine::Ref<PickUpObject> pickedUp;
  engine::Ref<InteractableObject> closestObject;
  engine::Ref<PhysicsConfig> pConfig;
  engine::Ref<CharacterController2D> character;
};

}  // namespace game
