#pragma once
// A mana flask: touched by the player, it adds addEnergyQuantity to the energy pool on the
// object named "GameManager" and vanishes with its effect. Without an effect it never reacts.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/combat/EnergyController.h"

namespace game {

class ManaGameObject : public engine::Behaviour {
  QM_BEHAVIOUR(ManaGameObject)
 public:
  // Authored.
  float addEnergyQuantity = 0.0f;
  engine::Template DestroyEffect;
  // Found on the first frame.
  engine::Ref<EnergyController> energyController;

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override { v(energyController); }
};

}  // namespace game
