/*
 * Shifts the layer by a smoothed share of the player's horizontal step, then stores the player's
 * position as the next step's start.
 */
#include "game/level/Parallax.h"

#include <algorithm>

namespace game {

void Parallax::OnFrameStep() {
  engine::GameObject* p = player.Get();
  if (!p) return;
  const engine::Vec2 now = p->transform().Position();
  if (distanceX != 0.0f) {
    const float shift = distanceX * (previousCamPos.x - now.x);
    // Clamped to 1 so that a long frame cannot overshoot the full shift.
    const float t = std::clamp(smoothingX * engine().time.deltaTime, 0.0f, 1.0f);
    transform().Translate({t * shift, 0.0f});
  }
  previousCamPos = now;
}

}  // namespace game
