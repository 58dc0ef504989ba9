#pragma once
// The click of a user-interface button: the shared button click clip, one-shot on the
// object's audio source through the sound-effect group, so quick presses overlap.
#include "engine/core/Engine.h"

namespace game {

class ButtonSoundController : public engine::Behaviour {
  QM_BEHAVIOUR(ButtonSoundController)
 public:
  // The source must not play by itself.
  void OnCreate() override;
  // Takes the clip and group from the settings and listens to the button's presses.
  void OnFirstFrame() override;
};

}  // namespace game
