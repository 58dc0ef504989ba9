#pragma once
// One level run: its coin count and display, the pause overlay with the time scale, and read
// access to the level score. While the run is not paused its time scale is the assist game
// speed (1 by default), applied again when the option changes (and only then, so nothing else
// that sets the time scale is fought every frame). The player controller credits every coin
// picked up and the finish bonus here; the endings read TotalCoin to bank it. The "Pause" action (Escape, gamepad
// Start) toggles the pause while the run is on; once an ending has run it does nothing.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"
#include "game/player/InputMaster.h"

namespace game {

class GameController : public engine::Behaviour {
  QM_BEHAVIOUR(GameController)
 public:
  // Authored: the pause overlay, hidden while the level runs.
  engine::Ref<engine::GameObject> PauseCanvas;
  // Authored: shows the level's coin count.
  engine::Ref<engine::UIText> CoinText;
  // Authored: the level score and the level number shown on the pause overlay.
  engine::Ref<engine::UIText> ScoreText;
  engine::Ref<engine::UIText> LevelText;
  // Coins gained in this level.
  int TotalCoin = 0;

  void AddCoin(int coin);
  int GetTotalCoin() const { return TotalCoin; }
  // The level score: LastScore of the level being played (0 without one).
  int GetTotalScore() const;

  // Pauses (overlay shown, time stopped) or resumes (overlay hidden, time scale back to the
  // game speed). The pause is its own flag: a time scale below 1 is the game speed, not a pause.
  void PauseResumeToogle();
  void Resume() { PauseResumeToogle(); }
  // Bound to the overlay's restart button, which reopens the level through content: nothing here.
  void Restart() {}

  bool IsPaused() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(PauseCanvas, CoinText, ScoreText, LevelText); }

 private:
  void ShowCoins();
  // Sets the time scale to the chosen game speed and remembers it.
  void ApplyGameSpeed();
  bool paused = false;
  // The game speed this run last set as its time scale.
  float appliedSpeed_ = 1.0f;
  // The run's own input actions, for the "Pause" action.
  engine::NotCloned<std::unique_ptr<InputMaster>> controls;
};

}  // namespace game
