#pragma once
// The player's picture: a child object "Visual" with the sprite, and the sprite-frame states
// that turn the character's animator parameters into frames.
#include "engine/core/Engine.h"

namespace content {

// Adds the visual child and the frame states to a player object that has an Animator.
void AddPlayerLook(engine::GameObject& player);

}  // namespace content
