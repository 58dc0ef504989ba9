/*
 * Passes a trigger entry through the layer and softRespawn filters, then deals Amount() to the
 * toucher's HealManager; the hit effect follows only when Damage returns true.
 */
#include "game/objects/HazardController.h"

#include "game/combat/HealManager.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"

namespace game {

void HazardController::OnFirstFrame() { pConfig = engine::MakeRef(PhysicsConfig::FindInScene(engine())); }

float HazardController::Amount() const {
  // Without a GameLevel the level counts as 0, which leaves damage unscaled.
  int level = GameManager::GameLevel ? GameManager::GameLevel->Level : 0;
  // If damage were 10, the multiplier 0.1 and the level 3, this gives 10 + 10 * 0.1 * 3 = 13.
  return damage + damage * DefaultSettings::EnemyDamageMultiplier * static_cast<float>(level);
}

void HazardController::OnTriggerEnter(engine::Collider2D& other) {
  engine::GameObject& toucher = other.gameObject();
  if (playerOnly) {
    PhysicsConfig* config = pConfig.Get();
    if (!config) config = PhysicsConfig::FindInScene(engine());
    if (engine::LayerMask::Layer(toucher.Layer()) != config->characterMask) return;
  }
  if (!softRespawn) return;
  if (auto* heal = toucher.GetBehaviour<HealManager>()) {
    if (heal->Damage(Amount())) heal->DamageEffect(toucher.transform().LocalPosition());
  }
}

}  // namespace game
