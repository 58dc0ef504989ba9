#pragma once
// A ray-cast box that carries what stands on it: whenever it moves, the bodies whose bottoms
// rest on its top move by the same displacement through their own Move (lifted before the box's
// own vertical collisions when it rises), so a box on a box on a platform carries the whole stack.
#include "game/physics/ObjectController2D.h"

namespace game {

class StandOnObjectController2D : public ObjectController2D {
  QM_BEHAVIOUR(StandOnObjectController2D)
 public:
  void OnFirstFrame() override { ObjectController2D::OnFirstFrame(); }
  void OnPhysicsStep() override { ObjectController2D::OnPhysicsStep(); }
  engine::Vec2 Move(engine::Vec2 deltaMove) override { return ObjectController2D::Move(deltaMove); }
  // Moves the bodies standing on the top edge by deltaMove.
  void MoveObjectsAbove(engine::Vec2 deltaMove);

 protected:
  void CarryAbove(engine::Vec2 deltaMove) override { MoveObjectsAbove(deltaMove); }
};

}  // namespace game
