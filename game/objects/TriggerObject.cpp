/*
 * Sends both ways of using the switch, a collider and an interaction, through Toggle, which
 * changes the state and then shows it on the animator.
 */
#include "game/objects/TriggerObject.h"

namespace game {

void TriggerObject::OnFirstFrame() { animator = engine::MakeRef(GetBehaviour<engine::Animator>()); }

void TriggerObject::Toggle() {
  if (oneShot && Active()) return;
  // Goes through the virtual accessors, so a subclass that overrides them keeps control of the
  // state.
  SetActive(!Active());
  ShowActive();
}

void TriggerObject::ShowActive() {
  if (engine::Animator* a = animator.Get()) a->SetBool(ANIMATION_ACTIVE, Active());
}

void TriggerObject::Trigger() { Toggle(); }

void TriggerObject::OnTriggerEnter(engine::Collider2D&) { Toggle(); }

}  // namespace game
