/*
 * Keeps a count of qualifying colliders, raised on entry and lowered on exit through the same
 * test.
 */
#include "game/objects/AreaTrigger.h"
#include "game/ObjectNames.h"

namespace game {

bool AreaTrigger::Qualifies(engine::Collider2D& other) const {
  // Refuses exits too, so a one-shot area's count stays at 1.
  if (oneShot && objCount > 0) return false;
  if (!triggerMask.Contains(other.Layer())) return false;
  return !playerOnly || other.gameObject().tag == game::names::kPlayerTag;
}

void AreaTrigger::OnTriggerEnter(engine::Collider2D& other) {
  if (!Qualifies(other)) return;
  ++objCount;
  ShowActive();
}

void AreaTrigger::OnTriggerExit(engine::Collider2D& other) {
  if (!Qualifies(other)) return;
  --objCount;
  ShowActive();
}

}  // namespace game
