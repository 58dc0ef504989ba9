/*
 * Builds the level's main camera object and the small behaviours that keep adjusting its follower.
 * AddLevelCamera wires the objects together once; from then on the bounds and margin behaviours
 * look up the CameraFollow on their own object and write to it directly. Bounds wait for the
 * generated map, while the margins ease towards their goal on each late step. A drop in the
 * player's health reaches the camera through the effects controller, and a separate area parented
 * to the player supplies the enemy contacts.
 */
#include "content/camera/LevelCamera.h"

#include <cmath>

#include "content/touch/TouchControlsSwitch.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/physics/Physics.h"
#include "game/combat/HealManager.h"
#include "game/level/LevelGenerator.h"
#include "game/ObjectNames.h"

namespace content {

// Tries again on each frame step until the generator, its map and the follower are all there, then
// latches `applied`. A map built later is therefore not picked up unless `applied` is cleared. A
// 40 x 20 map gives bounds from -0.5 to 39.5 across and -0.5 to 19.5 up.
void CameraLevelBounds::OnFrameStep() {
  if (applied) return;
  auto* generator = engine().FindOfType<game::LevelGenerator>();
  auto* follow = GetBehaviour<engine::CameraFollow>();
  if (!generator || !generator->built || !generator->map || !follow) return;
  applied = true;
  const float w = static_cast<float>(generator->map->Width());
  const float h = static_cast<float>(generator->map->Height());
  follow->SetBounds({{-0.5f, -0.5f}, {w - 0.5f, h - 0.5f}});
  // Comes after SetBounds so that the jump to the player already respects the new bounds.
  follow->SnapToTarget();
}

void CameraControlMargins::Apply(bool atOnce) {
  auto* follow = GetBehaviour<engine::CameraFollow>();
  if (!follow) return;
  const bool touch = TouchControlsSwitch::Shown(engine());
  const float left = touch ? kCameraTouchMarginLeft : kCameraEdgeMargin;
  const float right = touch ? kCameraTouchMarginRight : kCameraEdgeMargin;
  const float dt = engine().time.deltaTime;
  // The share of the remaining gap to close now, made from the elapsed time so that the pace does
  // not depend on the frame rate. With easeTime 0.25 and dt 0.25 it is about 0.63, taking a left
  // margin of 0.15 to about 0.226 on its way to 0.27. A zero dt moves nothing, and a zero easeTime
  // jumps straight there instead of dividing by zero.
  const float k = atOnce || easeTime <= 0.0f ? 1.0f : (dt > 0.0f ? 1.0f - std::exp(-dt / easeTime) : 0.0f);
  follow->edgeMarginLeft += (left - follow->edgeMarginLeft) * k;
  follow->edgeMarginRight += (right - follow->edgeMarginRight) * k;
}

void ShakeOnHurt::OnFrameStep() {
  engine::GameObject* c = character.Get();
  auto* heal = c ? c->GetBehaviour<game::HealManager>() : nullptr;
  if (!heal) return;
  // The first reading has nothing to compare with, so a negative lastHeal never shakes. Going from
  // 10 to 8 shakes once, because 8 is stored below; healing only updates the stored value.
  if (lastHeal >= 0.0f && heal->CurrentHeal < lastHeal)
    if (auto* e = effects.Get()) e->Shake();
  lastHeal = heal->CurrentHeal;
}

LevelCamera AddLevelCamera(engine::Scene& scene, engine::GameObject& player, engine::Color clearColour) {
  LevelCamera out;
  auto& cameraObj = scene.CreateObject(game::names::kMainCamera);
  out.camera = &cameraObj.AddBehaviourWith<engine::Camera>([&](engine::Camera& c) { c.backgroundColor = clearColour; });
  out.follow = &cameraObj.AddBehaviourWith<engine::CameraFollow>([&](engine::CameraFollow& f) {
    f.target = player.SelfRef();
    f.offset = {0, 1.5f};
    // Tight horizontal following; the enemy-focus area widens it during fights, and the
    // margins keep the player's body well inside the view either way.
    f.deadZoneWidth = game::CameraForEnemyWaitController::kFollowingWidth;
    f.deadZoneHeight = 0.5f;
    // Read once, here: the player needs its box before this call, or the follower keeps its
    // default half size.
    if (auto* box = player.GetBehaviour<engine::BoxCollider2D>()) f.targetHalfSize = box->size * 0.5f;
    f.edgeMarginLeft = f.edgeMarginRight = kCameraEdgeMargin;
    f.edgeMarginHeight = kCameraEdgeMarginHeight;
    f.lookAhead = kCameraLookAhead;
    f.lookAheadTime = 0.5f;
    f.fallLookDown = kCameraFallLookDown;
    f.snapDistance = kCameraSnapDistance;
  });
  cameraObj.AddBehaviour<CameraLevelBounds>();
  cameraObj.AddBehaviour<CameraControlMargins>();
  auto& source = cameraObj.AddBehaviourWith<engine::CameraImpulseSource>([](engine::CameraImpulseSource& s) {
    s.shape.amplitude = {0.12f, 0.2f};
    s.shape.duration = 0.25f;
    s.shape.frequency = 20.0f;
  });
  // The impulse source has to exist before this controller, and this controller before
  // ShakeOnHurt, as each takes a reference to the one before.
  out.effects = &cameraObj.AddBehaviourWith<game::CameraEffectController>(
      [&](game::CameraEffectController& c) { c.cameraImpulseSource = engine::MakeRef(&source); });
  cameraObj.AddBehaviourWith<ShakeOnHurt>([&](ShakeOnHurt& s) {
    s.character = player.SelfRef();
    s.effects = engine::MakeRef(out.effects);
  });

  // The focus area rides on the player with a body of its own (so its contacts reach only it),
  // on a layer no query looks at, and counts only enemies.
  auto& area = scene.CreateObject("Enemy Focus Area", &player.transform());
  area.SetLayer(engine::NameToLayer("Ignore Raycast"));
  area.transform().SetLocalPosition({0, 0});
  area.AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& rb) { rb.bodyType = engine::BodyType::Kinematic; });
  area.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) {
    c.size = kEnemyFocusArea;
    c.isTrigger = true;
  });
  out.enemyFocus = &area.AddBehaviourWith<game::CameraForEnemyWaitController>([&](game::CameraForEnemyWaitController& c) {
    c.virtualCamera = cameraObj.SelfRef();
    c.Player = player.SelfRef();
    c.contactLayers = engine::LayerMask::Layer(engine::NameToLayer("Enemy"));
  });
  return out;
}

}  // namespace content
