#pragma once
// A marker on a platform's route; the chain goes on to nextWaipoint (none: the route ends here,
// back to the first: a loop). Its position is its object's.
#include "engine/core/Engine.h"

namespace game {

class PlatformWaypoint : public engine::Behaviour {
  QM_BEHAVIOUR(PlatformWaypoint)
 public:
  // Authored.
  engine::Ref<PlatformWaypoint> nextWaipoint;

  void VisitRefs(engine::RefVisitor& v) override { v(nextWaipoint); }
};

}  // namespace game
