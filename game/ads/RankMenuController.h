#pragma once
// The rate-the-game panel of the main menu. Stand-in until the panel is built: ViewRank
// records the value it was given and shows nothing.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

class RankMenuController : public engine::Behaviour {
  QM_BEHAVIOUR(RankMenuController)

 public:
  engine::Ref<engine::GameObject> RankPanel;

  void ViewRank(int currentValue) { lastViewRank = currentValue; }

  void VisitRefs(engine::RefVisitor& v) override { v(RankPanel); }

  // The value of the last ViewRank call; -1 before any.
  int lastViewRank = -1;
};

}  // namespace game
