/*
 * Feeds the energy pool, looked up once on the first frame, when the player touches the flask,
 * then swaps the flask for its effect.
 */
#include "game/objects/ManaGameObject.h"
#include "game/ObjectNames.h"

namespace game {

void ManaGameObject::OnFirstFrame() {
  if (engine::GameObject* manager = engine().Find(game::names::kGameManager))
    energyController = engine::MakeRef(manager->GetBehaviour<EnergyController>());
}

void ManaGameObject::OnTriggerEnter(engine::Collider2D& other) {
  if (other.gameObject().tag != game::names::kPlayerTag || !DestroyEffect) return;
  // With no pool found, the flask is still used up and shows its effect.
  if (EnergyController* pool = energyController.Get()) pool->AddEnergy(addEnergyQuantity);
  engine::GameObject& effect = engine().Spawn(DestroyEffect, transform().Position(), 0.0f);
  engine().Remove(effect, 1.0f);
  engine().Remove(gameObject());
}

}  // namespace game
