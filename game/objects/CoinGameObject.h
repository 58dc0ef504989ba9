#pragma once
// A coin: vanishes with its effect when the player touches it (the player controller counts it
// by the "Coin" tag content gives the object).
#include "game/objects/BaseTouchObject.h"

namespace game {

class CoinGameObject : public BaseTouchObject {
  QM_BEHAVIOUR(CoinGameObject)
};

}  // namespace game
