#pragma once
// The player's six attacks as content builds them, called by AddPlayer:
//
//   content::AddPlayerAttacks(player);
//
// Each attack is a child object of the player ("Attack 1" ... "Attack 6") at the player's centre
// with its own drop list (a coin) and its points as children: the first attack's point and the
// two shooting attacks' muzzles, which the attacks move to the side the character faces; the
// blast's, the air-jump burst's and the dash sweep's points at the centre, since those strike
// all around the hero. All strike the "Enemy" layer and read the character's facing from the
// sprite of its "Visual" child, which this makes when the player has none yet (the player's
// look fills it in). The player controller gets attacks 1 to 4, the character 5 and 6.
#include "engine/core/Engine.h"

namespace content {

void AddPlayerAttacks(engine::GameObject& player);

}  // namespace content
