#pragma once
// The menu's total score: the stored total, the total last known in the menu, and its display.
#include <cstdint>

namespace game {

class IScoreManager {
 public:
  virtual ~IScoreManager() = default;
  // The stored total score.
  virtual int64_t GetDB() = 0;
  // Adds to the stored total.
  virtual bool SetEarnScore(int64_t earnScore) = 0;
  // The total as last known in the menu.
  virtual int64_t GetMemory() = 0;
  // Reads the stored total into the menu and shows it.
  virtual int64_t ReadScoreatDB() = 0;
  // Shows the known total.
  virtual void WriteTexts() = 0;
};

}  // namespace game
