#pragma once
// The sandbox's room of level objects, west of the start behind a door: the switch just west
// of the start opens it. Inside, from east to west: coins, a mana flask, a heart, a barrel and
// a chest, the three kinds of power-up, a spike row, fire, a jump pad, a pit crossed by a moving
// platform, crumbling platforms up to a ledge, a crate to carry and throw and two crates
// stacked. Everything is spawned from the level's own templates (content/objects).
#include "engine/core/Engine.h"

namespace content {

// Where the room's pieces stand (x of their cells; cells on the floor are centred at y = 0.5).
namespace objectroom {
inline constexpr float kSwitch = -3.0f;
inline constexpr float kDoor = -7.0f;
inline constexpr float kCoins = -10.0f;  // and the two cells west of it
inline constexpr float kMana = -14.0f;
inline constexpr float kHeart = -16.0f;
inline constexpr float kBarrel = -18.0f;
inline constexpr float kChest = -20.0f;
inline constexpr float kPowerUps = -23.0f;  // speed, then an extra jump and an air dash 2 and 4 cells west
inline constexpr float kSpikes = -30.0f;  // and the cell west of it
inline constexpr float kFire = -33.0f;
inline constexpr float kJumpPad = -35.0f;
inline constexpr float kPitEast = -38.0f;  // the pit spans x -46 to -38
inline constexpr float kPitWest = -46.0f;
inline constexpr float kCrate = -49.0f;
inline constexpr float kStack = -52.0f;
inline constexpr float kWestWall = -56.0f;
}  // namespace objectroom

// Builds the room (its ground, pit and walls too) into the sandbox scene.
void BuildObjectRoom(engine::Scene& scene);

}  // namespace content
