#pragma once
// The player's total score as the main menu shows it: read from the player record by the menu's
// first frame and raised by purchases (ten points per gold spent).
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"
#include "game/flow/IScoreManager.h"

namespace game {

class ScoreManager : public engine::Behaviour, public IScoreManager {
  QM_BEHAVIOUR(ScoreManager)

 public:
  // Authored: shows the total score.
  engine::Ref<engine::UIText> ScoreText;

  // The total score as last known in the menu.
  static inline int64_t Score = 0;

  int64_t GetDB() override;
  // Adds to the stored total (held at the 64-bit limit rather than wrapping) and shows it.
  bool SetEarnScore(int64_t earnScore) override;
  int64_t GetMemory() override { return Score; }
  int64_t ReadScoreatDB() override;
  void WriteTexts() override;

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(ScoreText); }
};

}  // namespace game
