#pragma once
// The level's camera: an orthographic camera that follows the player inside the level's
// bounds, a little ahead in the direction of travel and below in a fall, shakes by impulses,
// and holds its frame while enemies are near the player, though never so still that the
// player comes nearer a side than the edge margin.
#include "engine/camera/CameraFollow.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraEffectController.h"
#include "game/camera/CameraForEnemyWaitController.h"

namespace content {

// Sets the follower's bounds to the level map's area once the level generator in the scene
// has built it, and puts the camera there at once. The map's cells sit on whole coordinates,
// one unit wide, so a map W x H spans -0.5 .. W - 0.5 by -0.5 .. H - 0.5.
class CameraLevelBounds : public engine::Behaviour {
  QM_BEHAVIOUR(CameraLevelBounds)
 public:
  bool applied = false;
  void OnFrameStep() override;
};

// Shakes the camera whenever the watched character loses health.
class ShakeOnHurt : public engine::Behaviour {
  QM_BEHAVIOUR(ShakeOnHurt)
 public:
  // Authored.
  engine::Ref<engine::GameObject> character;
  engine::Ref<game::CameraEffectController> effects;
  // Run-time: health at the last frame step (negative until read).
  float lastHeal = -1.0f;

  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(character, effects); }
};

// Sets the follower's side margins for the way the player plays: kCameraEdgeMargin on both
// sides, or clear of the on-screen controls while they are shown, moving from one to the
// other over a fraction of a second rather than in one jump.
class CameraControlMargins : public engine::Behaviour {
  QM_BEHAVIOUR(CameraControlMargins)
 public:
  // Seconds to close most of the way to new margins.
  float easeTime = 0.25f;
  void OnFirstFrame() override { Apply(true); }
  void OnLateStep() override { Apply(false); }

 private:
  void Apply(bool atOnce);
};

struct LevelCamera {
  engine::Camera* camera = nullptr;
  engine::CameraFollow* follow = nullptr;
  game::CameraEffectController* effects = nullptr;
  game::CameraForEnemyWaitController* enemyFocus = nullptr;
};

// Share of the view's width the camera keeps between the player's body and the left and right
// edges, in a fight as well as when following.
inline constexpr float kCameraEdgeMargin = 0.15f;
// In touch play the left thumb's stick and the right thumb's buttons cover the lower corners:
// the player's body is kept clear of them (shares of the view's width from each side).
inline constexpr float kCameraTouchMarginLeft = 0.27f;
inline constexpr float kCameraTouchMarginRight = 0.31f;
// The same for the top and bottom edges, a share of the view's height.
inline constexpr float kCameraEdgeMarginHeight = 0.08f;
// How far ahead of the player in the direction of travel the view leads (units).
inline constexpr float kCameraLookAhead = 2.5f;
// How far below a falling player the view sinks at most, on top of what the smoothing lags.
inline constexpr float kCameraFallLookDown = 3.0f;
// A player moved further than this in one frame was put there (a respawn): the camera follows
// at once.
inline constexpr float kCameraSnapDistance = 3.0f;

// Size of the enemy-focus area around the player, world units.
inline constexpr engine::Vec2 kEnemyFocusArea{12.0f, 7.0f};

// Builds "Main Camera" following `player`, its shake and the enemy-focus area carried by the
// player.
LevelCamera AddLevelCamera(engine::Scene& scene, engine::GameObject& player, engine::Color clearColour);

}  // namespace content
