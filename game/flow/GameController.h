#pragma once
// One level run's coin count and its display. The player controller credits every coin picked
// up and the finish bonus here; the endings read TotalCoin to bank it.
#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"

namespace game {

class GameController : public engine::Behaviour {
  QM_BEHAVIOUR(GameController)
 public:
  // Authored: shows the level's coin count.
  engine::Ref<engine::UIText> CoinText;
  // Coins gained in this level.
  int TotalCoin = 0;

  void AddCoin(int coin);
  int GetTotalCoin() const { return TotalCoin; }

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(CoinText); }

 private:
  void ShowCoins();
};

}  // namespace game
