#pragma once
// A trigger area that holds the camera still horizontally while enemies are inside it, so a
// fight keeps a steady frame: any contact widens the follower's dead zone to the whole view,
// and one second after the last contact has left it is narrowed to nothing again. Every enter
// and stay bumps a generation counter; a release scheduled by an exit only happens when the
// counter has not moved during its second, so any enemy still inside, or entering meanwhile,
// cancels it.
#include <cstdint>

#include "engine/camera/CameraFollow.h"
#include "engine/core/Engine.h"
#include "engine/physics/Layers.h"

namespace game {

class CameraForEnemyWaitController : public engine::Behaviour {
  QM_BEHAVIOUR(CameraForEnemyWaitController)
 public:
  // Dead-zone widths of the two states: holding (the whole view) and following (none).
  static constexpr float kHoldingWidth = 2.0f;
  static constexpr float kFollowingWidth = 0.0f;
  static constexpr float kReleaseDelay = 1.0f;

  // Authored: the level's camera object, the player (kept for content, read by nothing) and
  // the layers whose colliders count as contacts. Trigger contacts are not filtered by the
  // physics layer settings, so the area picks its own (every layer by default).
  engine::Ref<engine::GameObject> virtualCamera;
  engine::Ref<engine::GameObject> Player;
  engine::LayerMask contactLayers = engine::LayerMask::Everything();
  // Run-time: the camera's follower, taken on the first frame (empty without one).
  engine::Ref<engine::CameraFollow> framingFollower;
  bool hasEnemy = false;
  int64_t controlSwitch = 0;

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void OnTriggerStay(engine::Collider2D& other) override;
  void OnTriggerExit(engine::Collider2D& other) override;

  void VisitRefs(engine::RefVisitor& v) override { v(virtualCamera, Player, framingFollower); }

 private:
  bool Counts(const engine::Collider2D& other) const;
  void SetWidth(float width);
  engine::Routine Release(int64_t generation);
};

}  // namespace game
