/*
 * Applies one shared opacity to the button's images at start, skipping references that resolve to
 * nothing.
 */
#include "game/player/JumpButtonController.h"

#include "game/data/DefaultSettings.h"

namespace game {

void JumpButtonController::OnFirstFrame() {
  for (auto& ref : ButtonImages)
    if (engine::UIImage* img = ref.Get()) img->color.a = DefaultSettings::GameButtonAlpha;
}

}  // namespace game
