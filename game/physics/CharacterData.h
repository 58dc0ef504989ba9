#pragma once
// The character's movement tuning, kept apart from the movement code so that power-ups can
// change it while the game runs. Every value is authored by content; the zero values below
// only keep an unauthored field from holding garbage.
#include "engine/core/Object.h"

namespace game {

class CharacterData : public engine::Behaviour {
  QM_BEHAVIOUR(CharacterData)
 public:
  // Movement.
  float maxSpeed = 0.0f;
  float accelerationTime = 0.0f;  // 0 = instant
  float decelerationTime = 0.0f;  // 0 = instant
  bool canUseSlopes = false;

  // Jumping.
  int maxExtraJumps = 0;
  float maxJumpHeight = 0.0f;
  float minJumpHeight = 0.0f;
  bool advancedAirControl = false;
  float airAccelerationTime = 0.0f;
  float airDecelerationTime = 0.0f;

  // Wall sliding and jumping.
  bool canWallSlide = false;
  float wallSlideSpeed = 0.0f;
  bool canWallJump = false;
  float wallJumpSpeed = 0.0f;

  // Dashing.
  bool canDash = false;
  bool omnidirectionalDash = false;
  bool dashDownSlopes = false;
  bool canJumpDuringDash = false;
  bool jumpCancelStagger = false;
  float dashDistance = 0.0f;
  float dashSpeed = 0.0f;
  float dashStagger = 0.0f;
  float maxDashCooldown = 0.0f;
  int maxAirDashes = 0;

  // Ladders.
  float ladderSpeed = 0.0f;
  float ladderAccelerationTime = 0.0f;  // 0 = instant
  float ladderDecelerationTime = 0.0f;  // 0 = instant
  float ladderJumpHeight = 0.0f;
  float ladderJumpSpeed = 0.0f;
};

}  // namespace game
