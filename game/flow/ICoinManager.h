#pragma once
// The menu's gold: the stored amount, the amount last known in the menu, and its display.

namespace game {

class ICoinManager {
 public:
  virtual ~ICoinManager() = default;
  // The stored gold of the player record.
  virtual int GetDB() = 0;
  // Adds earned gold to the stored record.
  virtual bool SetDB(int earnCoin) = 0;
  // The gold as last known in the menu.
  virtual int GetMemory() = 0;
  // Adds to the gold known in the menu only.
  virtual bool SetEarnMemory(int earnCoin) = 0;
  // Shows the known gold.
  virtual void WriteTexts() = 0;
  // Schedules the display's count-up by `lastCoin` coins.
  virtual void CoinEffect(int lastCoin) = 0;
};

}  // namespace game
