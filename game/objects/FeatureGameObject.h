#pragma once
// A generic pick-up that only vanishes with its effect when the player touches it.
#include "game/objects/BaseTouchObject.h"

namespace game {

class FeatureGameObject : public BaseTouchObject {
  QM_BEHAVIOUR(FeatureGameObject)
};

}  // namespace game
