/*
 * Checks the contents on the first frame, then lets one blow spill them and remove the chest.
 */
#include "game/objects/ChestlFeatureController.h"

namespace game {

void ChestlFeatureController::OnFirstFrame() { inert_ = !CheckFeatures(*this, Features); }

void ChestlFeatureController::DamageObject() {
  if (inert_ || broken_) return;
  broken_ = true;
  SpillFeatures(*this, Features);
  DestroyAttackObject();
}

}  // namespace game
