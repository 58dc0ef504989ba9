/*
 * Copies the point's world position at the moment of entry, so moving the point later does not
 * change a checkpoint already taken.
 */
#include "game/objects/ChekpointArea.h"

#include "game/objects/CheckpointSystem.h"

namespace game {

void ChekpointArea::OnFirstFrame() { pConfig = engine::MakeRef(PhysicsConfig::FindInScene(engine())); }

void ChekpointArea::OnTriggerEnter(engine::Collider2D& other) {
  auto* system = other.gameObject().GetBehaviour<CheckpointSystem>();
  engine::GameObject* point = checkpoint.Get();
  if (!system || !point) return;
  system->softCheckpoint = point->transform().Position();
}

}  // namespace game
