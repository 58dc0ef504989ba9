/*
 * Checks the contents on the first frame, then lets one blow spill them and remove the barrel.
 */
#include "game/objects/BarrelFeatureController.h"

namespace game {

void BarrelFeatureController::OnFirstFrame() { inert_ = !CheckFeatures(*this, Features); }

void BarrelFeatureController::DamageObject() {
  if (inert_ || broken_) return;
  broken_ = true;
  SpillFeatures(*this, Features);
  DestroyAttackObject();
}

}  // namespace game
