/*
 * Triggers the switch first, then reads its new state to decide whether interaction stays
 * possible.
 */
#include "game/objects/InteractableTrigger.h"

namespace game {

void InteractableTrigger::Interact(InteractSystem&) {
  TriggerObject* t = trigger.Get();
  if (!t) return;
  t->Trigger();
  if (t->oneShot) interactable = !t->Active();
}

}  // namespace game
