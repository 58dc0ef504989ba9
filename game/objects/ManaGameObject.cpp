/*
 * Looks up the energy pool once at the start, then pays into it on the player's touch. If no pool
 * was found, the flask is still used up and no energy is added.
 */
#include "game/objects/ManaGameObject.h"

namespace game {

void ManaGameObject::OnFirstFrame() {
  if (engine::GameObject* manager = engine().Find("GameManager"))
    energyController = engine::MakeRef(manager->GetBehaviour<EnergyController>());
}

void ManaGameObject::OnTriggerEnter(engine::Collider2D& other) {
  if (other.gameObject().tag != "Player" || !DestroyEffect) return;
  if (EnergyController* pool = energyController.Get()) pool->AddEnergy(addEnergyQuantity);
  engine::GameObject& effect = engine().Spawn(DestroyEffect, transform().Position(), 0.0f);
  // The effect is a separate object, so it needs its own removal, one second later, while the
  // flask goes without a delay.
  engine().Remove(effect, 1.0f);
  engine().Remove(gameObject());
}

}  // namespace game
