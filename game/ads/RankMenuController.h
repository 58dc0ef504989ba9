#pragma once
// The rate-the-game panel of the main menu. Once the player's best level is above
// DefaultSettings.RankViewMinumumValue it asks for a star rating, sends players who give 4 or
// 5 stars to the game's store page, and never asks again after an answer (kept in the
// preference "IsShowRankPanel").
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace game {

class RankMenuController : public engine::Behaviour {
  QM_BEHAVIOUR(RankMenuController)

 public:
  // Authored: the rating panel with its star buttons, each named after its star count.
  engine::Ref<engine::GameObject> RankPanel;

  // Shows the panel when the player never answered and `currentValue` (the best level) is
  // above the minimum.
  void ViewRank(int currentValue);
  // A star button was pressed: `button` is its object.
  void SetStarcount(engine::GameObject& button);
  void setRank(int rankcount);
  int getRank();
  void GotoGooglePlay();

  void OnCreate() override;
  void VisitRefs(engine::RefVisitor& v) override { v(RankPanel); }

  // The value of the last ViewRank call; -1 before any.
  int lastViewRank = -1;
};

}  // namespace game
