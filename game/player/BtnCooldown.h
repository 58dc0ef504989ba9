#pragma once
// Marks the overlay image of an on-screen button's cooldown. It has no fields and does
// nothing by itself.
#include "engine/core/Engine.h"

namespace game {

class BtnCooldown : public engine::Behaviour {
  QM_BEHAVIOUR(BtnCooldown)
};

}  // namespace game
