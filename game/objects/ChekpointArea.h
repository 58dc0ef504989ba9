#pragma once
// A trigger area of the level: whatever carries a checkpoint system and passes through it
// gets the area's point as its new soft checkpoint. The last area passed wins, also one
// lying behind an earlier one.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/physics/PhysicsConfig.h"

namespace game {

class ChekpointArea : public engine::Behaviour {
  QM_BEHAVIOUR(ChekpointArea)
 public:
  // Authored: the point that becomes the soft checkpoint (its world position).
  engine::Ref<engine::GameObject> checkpoint;

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override { v(checkpoint, pConfig); }

 private:
  engine::Ref<PhysicsConfig> pConfig;
};

}  // namespace game
