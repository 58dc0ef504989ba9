#pragma once
// The player's gold as the main menu shows it: read from the player record on the first frame,
// spent by purchases, raised by earned gold with a count-up of the display one coin at a time.
//
// The record's gold is read through the record layer, which brings a damaged amount (negative,
// or beyond the 32-bit field) into range with one error line; no amount written back wraps.
// Gold that cannot be read (another program holds the save) is never shown as 0: the menu
// keeps the amount it last knew, or a dash.
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIText.h"
#include "game/flow/ICoinManager.h"

namespace game {

class CoinManager : public engine::Behaviour, public ICoinManager {
  QM_BEHAVIOUR(CoinManager)

 public:
  // Authored: shows the gold.
  engine::Ref<engine::UIText> CoinText;
  // A count-up is scheduled for the next frame step.
  bool HasActiveCoinAnimation = false;
  // Coins still to count up.
  int lastCoinSetAnimation = 0;

  // The gold as last known in the menu.
  static inline int Coin = 0;

  int GetDB() override;
  bool SetDB(int earnCoin) override;
  int GetMemory() override { return Coin; }
  bool SetEarnMemory(int earnCoin) override;
  void WriteTexts() override;
  void CoinEffect(int lastCoin) override;
  // Spends `cost` gold: false, and nothing changes, when the stored gold is less.
  bool Buy(int cost);

  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(CoinText); }

 private:
  // The gold the player record holds; none when it cannot be read.
  std::optional<int64_t> StoredGold();
  // Stores `gold` (kept inside the 32-bit range) in the player record and in
  // GameManager.UserInfo; returns the amount stored.
  int StoreGold(int64_t gold);
  engine::Routine CountUp(int n);
  void Show(int64_t gold);
  // What stands for gold that cannot be read.
  static constexpr const char* kUnknown = "-";
};

}  // namespace game
