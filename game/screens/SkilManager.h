#pragma once
// The behaviour of the menu's skill panel: it does nothing on its first frame or its frame steps.
#include "engine/core/Object.h"

namespace game {

class SkilManager : public engine::Behaviour {
  QM_BEHAVIOUR(SkilManager)
};

}  // namespace game
