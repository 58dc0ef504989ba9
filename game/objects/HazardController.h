#pragma once
// A trigger area that hurts what enters it: damage grows with the level number, once per entry.
// With playerOnly only colliders on the character layer count; without softRespawn it never
// hurts.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/physics/PhysicsConfig.h"

namespace game {

class HazardController : public engine::Behaviour {
  QM_BEHAVIOUR(HazardController)
 public:
  // Authored.
  float damage = 0.0f;
  bool playerOnly = false;
  bool softRespawn = false;

  // The damage of one touch on the level being played.
  float Amount() const;

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override { v(pConfig); }

 private:
  engine::Ref<PhysicsConfig> pConfig;
};

}  // namespace game
