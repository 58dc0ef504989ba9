#include "game/objects/HealFeatureController.h"

#include <algorithm>

#include "game/combat/HealManager.h"
#include "game/ObjectNames.h"

namespace game {

void HealFeatureController::OnTriggerEnter(engine::Collider2D& other) {
  engine::GameObject& toucher = other.gameObject();
  // The object goes at the end of the frame: a second collider of the player touching in the
  // same step must not heal twice.
  if (taken_ || toucher.tag != game::names::kPlayerTag) return;
  taken_ = true;
  engine().Remove(gameObject());
  if (DestroyEffect) engine().Spawn(DestroyEffect, transform().Position(), 0.0f);
  if (auto* heal = toucher.GetBehaviour<HealManager>()) {
    heal->CurrentHeal = std::min(heal->CurrentHeal + HealAmount, heal->StartHeal);
    heal->HealBarUpdate();
  }
}

}  // namespace game
