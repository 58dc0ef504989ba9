#pragma once
// One entry of the player controller's slot list: an attack slot and the length of its
// cooldown, counted in the steps of AttackController::WaitForNexTime.
#include "engine/core/Ref.h"

namespace game {

class AttackController;

struct AttackDurationDto {
  float AttackDuration = 0.1f;  // authored, 0.1 to 1.0
  engine::Ref<AttackController> attackController;
};

}  // namespace game
