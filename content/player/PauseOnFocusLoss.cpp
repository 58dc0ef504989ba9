/*
 * Remembers the window's focus-loss count from the first frame and toggles the pause when it
 * changes, unless already paused, since a toggle would resume.
 */
#include "content/player/PauseOnFocusLoss.h"

#include "engine/platform/WindowState.h"

namespace content {

void PauseOnFocusLoss::OnFirstFrame() { seenLosses_ = engine::WindowState::Of(engine()).FocusLosses(); }

void PauseOnFocusLoss::OnFrameStep() {
  uint64_t losses = engine::WindowState::Of(engine()).FocusLosses();
  if (losses == seenLosses_) return;
  seenLosses_ = losses;
  if (game::GameController* g = game.Get(); g && !g->IsPaused()) g->PauseResumeToogle();
}

}  // namespace content
