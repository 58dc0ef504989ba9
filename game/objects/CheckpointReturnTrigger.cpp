/*
 * Recognises the player by its controller rather than by tag; anything without one passes through
 * unaffected.
 */
#include "game/objects/CheckpointReturnTrigger.h"

#include "game/player/PlayerController.h"

namespace game {

void CheckpointReturnTrigger::OnTriggerEnter(engine::Collider2D& other) {
  if (hardCheckpoint) return;
  if (auto* player = other.gameObject().GetBehaviour<PlayerController>()) player->SoftRespawn();
}

}  // namespace game
