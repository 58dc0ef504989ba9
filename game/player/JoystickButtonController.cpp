/*
 * Sets the opacity of the joystick images once at start, skipping any reference that resolves to
 * nothing.
 */
#include "game/player/JoystickButtonController.h"

#include "game/data/DefaultSettings.h"

namespace game {

void JoystickButtonController::OnFirstFrame() {
  for (auto& ref : ButtonImages)
    if (engine::UIImage* img = ref.Get()) img->color.a = DefaultSettings::GameJoystickAlpha;
}

}  // namespace game
