#include "content/enemies/EnemyLook.h"

#include <algorithm>

#include "content/Sprites.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/BaseEnemyController.h"

namespace content {

namespace {

using game::BaseEnemyController;

// Seconds a "walk" trigger keeps the walk cycle going: the chasers set it every frame step in
// which they approach.
constexpr float kWalkHold = 0.12f;
// Drawn above the level's tiles and pick-ups, below the player.
constexpr int kEnemyOrder = 8;

}  // namespace

EnemyAnimation::EnemyAnimation(std::vector<std::shared_ptr<engine::Sprite>> frames, EnemyLookStyle style)
    : frames_(std::make_shared<const std::vector<std::shared_ptr<engine::Sprite>>>(std::move(frames))), style_(style) {}

std::unique_ptr<engine::AnimatorController> EnemyAnimation::Clone() const {
  return std::make_unique<EnemyAnimation>(*frames_, style_);
}

void EnemyAnimation::OnParameterChanged(engine::Animator& animator, const engine::AnimatorParameter& p) {
  // The walk trigger comes every frame step of a chase: it looks up nothing. The enemy's
  // timings are read only for the rare attack and hurt.
  if (p.name == BaseEnemyController::ANIMATION_WALK) {
    walking_ = kWalkHold;
  } else if (p.name == BaseEnemyController::ANIMATION_ATTACK) {
    auto* enemy = animator.GetBehaviour<BaseEnemyController>();
    attackClock_ = 0.0f;
    windUp_ = enemy ? std::max(0.0f, enemy->AttackDelaySecondByAnimation) : 0.4f;
  } else if (p.name == BaseEnemyController::ANIMATION_HURT) {
    auto* enemy = animator.GetBehaviour<BaseEnemyController>();
    hurt_ = enemy ? std::max(0.0f, enemy->HurtDelaySecond) : 0.3f;
    attackClock_ = -1.0f;
  } else if (p.name == BaseEnemyController::ANIMATION_DEAD ||
             (p.name == BaseEnemyController::ANIMATION_IS_DEAD && p.boolValue)) {
    dead_ = true;
  }
}

int EnemyAnimation::Choose(float dt) {
  walking_ = std::max(0.0f, walking_ - dt);
  hurt_ = std::max(0.0f, hurt_ - dt);
  cycleClock_ += dt;
  if (dead_) return kDeadFrame;
  if (hurt_ > 0.0f) return kHurtFrame;
  if (attackClock_ >= 0.0f) {
    float t = attackClock_;
    attackClock_ += dt;
    // Wind-up until the hit, then each strike held for a moment, winding up again between them.
    for (int i = 0; i < style_.strikes; ++i) {
      float at = windUp_ + static_cast<float>(i) * style_.strikeGap;
      if (t < at) return kWindUpFrame;
      if (t < at + style_.strikeHold) return kStrikeFrame;
    }
    attackClock_ = -1.0f;
  }
  if (walking_ > 0.0f) return kWalkFrame + static_cast<int>(cycleClock_ * style_.walkFramesPerSecond) % 4;
  return kIdleFrame + static_cast<int>(cycleClock_ * style_.idleFramesPerSecond) % 2;
}

void EnemyAnimation::Update(engine::Animator& animator, float dt) {
  shown_ = Choose(dt);
  if (static_cast<int>(frames_->size()) <= shown_) return;
  if (auto* r = animator.FrameRenderer()) r->sprite = (*frames_)[static_cast<size_t>(shown_)];
}

void AddEnemyLook(engine::Template& enemy, const std::string& sprite, int framePixels, EnemyLookStyle style) {
  // The frame's bottom on the cell's floor, half a unit below the enemy's position.
  float frameUnits = static_cast<float>(std::max(framePixels, 1)) / engine::Sprite::kDefaultPixelsPerUnit;
  std::vector<std::shared_ptr<engine::Sprite>> frames =
      SpriteLibrary::Of(enemy->engine()).Strip(sprite, {0.5f, 0.5f / frameUnits});
  enemy->AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    r.sprite = frames.empty() ? nullptr : frames.front();
    r.sortingOrder = kEnemyOrder;
  });
  auto& animator = enemy->AddBehaviour<engine::Animator>();
  animator.SetController(std::make_unique<EnemyAnimation>(std::move(frames), style));
}

}  // namespace content
