#pragma once
// What a power-up placed on a level map grants, from its column: the level's power-ups come
// round the three kinds, so levels offer all of them. The game picks its power-ups' kinds by
// this rule and the map checker reads the air dashes a route picks up by it.
namespace content {

enum class MapPowerUp { MoveSpeed, ExtraJump, AirDash };

inline MapPowerUp MapPowerUpAt(int column) {
  switch (((column % 3) + 3) % 3) {
    case 0: return MapPowerUp::MoveSpeed;
    case 1: return MapPowerUp::ExtraJump;
    default: return MapPowerUp::AirDash;
  }
}

}  // namespace content
