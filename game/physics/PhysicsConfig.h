#pragma once
// Scene-wide movement settings shared by every self-moving body, hazard and interaction:
// which layers count as ground, platforms, ladders, characters and walls, plus gravity and
// the friction constants.
#include "engine/core/Engine.h"
#include "engine/physics/Layers.h"

namespace game {

class PhysicsConfig : public engine::Behaviour {
  QM_BEHAVIOUR(PhysicsConfig)
 public:
  engine::LayerMask groundMask;
  engine::LayerMask owPlatformMask;
  engine::LayerMask ladderMask;
  engine::LayerMask characterMask;
  engine::LayerMask characterCollisionMask;
  engine::LayerMask standOnCollisionMask;
  engine::LayerMask interactableMask;
  engine::LayerMask wallMask;
  float gravity = -30.0f;
  float airFriction = 15.0f;
  float groundFriction = 30.0f;
  float staggerSpeedFalloff = 50.0f;

  // Fills every empty mask with its default layers; masks content set are left alone.
  void ApplyDefaultMasks();
  void OnFirstFrame() override { ApplyDefaultMasks(); }

  // The scene's settings. Without any, makes an object "Physics Config" with defaults and
  // warns. The masks of the returned settings are always filled in, even when the settings'
  // own first frame has not run yet, so a body set up first never copies an empty mask.
  static PhysicsConfig* FindInScene(engine::Engine& engine);

  static constexpr const char* kMissingWarning = "PhysicsConfig not found on the scene! Using default config.";
};

}  // namespace game
