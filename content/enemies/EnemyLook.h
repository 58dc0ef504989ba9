#pragma once
// An enemy's picture: its strip of frames shown on its own sprite renderer, driven by the enemy's
// animator parameters. Every enemy strip has the same ten frames: 0-1 idle, 2-5 walk, 6 wind-up,
// 7 strike, 8 hurt, 9 dead.
//
//   content::AddEnemyLook(t, "enemy_13", 24, {.strikes = 2});   // 24x24 frames
//
// The "attack" trigger shows the wind-up for the enemy's AttackDelaySecondByAnimation, then the
// strike (twice for a kind whose hit strikes twice); "hurt" shows the hurt frame for its
// HurtDelaySecond; "dead" or "isDead" the dead frame for good; a "walk" trigger in the last few
// frames the walk cycle; otherwise it idles.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace content {

// Frames of an enemy strip.
enum EnemyFrame { kIdleFrame = 0, kWalkFrame = 2, kWindUpFrame = 6, kStrikeFrame = 7, kHurtFrame = 8, kDeadFrame = 9 };
constexpr int kEnemyFrameCount = 10;

struct EnemyLookStyle {
  // Strikes one hit shows, and the seconds between them.
  int strikes = 1;
  float strikeGap = 0.5f;
  // Seconds the strike frame stays.
  float strikeHold = 0.2f;
  float walkFramesPerSecond = 8.0f;
  float idleFramesPerSecond = 2.0f;
};

class EnemyAnimation : public engine::AnimatorController {
 public:
  EnemyAnimation(std::vector<std::shared_ptr<engine::Sprite>> frames, EnemyLookStyle style);

  std::unique_ptr<engine::AnimatorController> Clone() const override;
  void OnParameterChanged(engine::Animator& animator, const engine::AnimatorParameter& parameter) override;
  void Update(engine::Animator& animator, float dt) override;

  // The frame shown last (one of EnemyFrame's ranges).
  int CurrentFrame() const { return shown_; }

 private:
  int Choose(float dt);

  std::shared_ptr<const std::vector<std::shared_ptr<engine::Sprite>>> frames_;
  EnemyLookStyle style_;
  // Seconds left of the walk cycle and of the hurt frame; time since the attack trigger (below 0:
  // none running) and the wind-up length it was given.
  float walking_ = 0.0f;
  float hurt_ = 0.0f;
  float attackClock_ = -1.0f;
  float windUp_ = 0.0f;
  bool dead_ = false;
  float cycleClock_ = 0.0f;
  int shown_ = kIdleFrame;
};

// Adds the sprite renderer and the animator with the strip "sprites/<sprite>.png" (square frames
// of `framePixels`) to an enemy template. The frames stand on the floor of the enemy's cell:
// the enemy's position is the cell's centre, half a unit above the floor.
void AddEnemyLook(engine::Template& enemy, const std::string& sprite, int framePixels, EnemyLookStyle style = {});

}  // namespace content
