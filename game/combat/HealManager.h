#pragma once
// The player's health and shield. Both are sized from the saved Heal and Shield upgrade
// levels; a blow is reduced by the shield's percentage, the character flashes red when hurt,
// and the first blow that takes health below 0 stops the character and ends the level as lost.
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameOverController.h"
#include "game/physics/CharacterController2D.h"

namespace game {

class HealManager : public engine::Behaviour {
  QM_BEHAVIOUR(HealManager)
 public:
  // Authored: the player's health bar; fill = CurrentHeal / StartHeal.
  engine::Ref<engine::UIImage> HealBar;
  // Health now; may go below 0.
  float CurrentHeal = 0.0f;
  // Full health.
  float StartHeal = 0.0f;
  // Damage reduction in percent.
  float Shield = 0.0f;
  // Authored: the character's sprite, tinted red when hurt.
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  // Authored: told when the player dies.
  engine::Ref<GameOverController> gameOverController;
  // Found on the same object on the first frame.
  engine::Ref<CharacterController2D> character;

 private:
  // The death was already handled.
  bool HasDeadAnimation = false;

 public:
  // Seconds the hurt flash keeps the sprite red.
  static constexpr float kFlashSeconds = 0.1f;
  // Seconds a hurt effect stays before it is removed.
  static constexpr float kEffectSeconds = 1.0f;

  // One blow: the shield removes its percentage, the rest is taken from health.
  void Damage(float damage);
  // Spawns `effect` at the position and runs the hurt flash.
  void DamageEffect(engine::Vec2 position, engine::Template effect);
  // Runs the hurt flash only (the position is not used).
  void DamageEffect(engine::Vec2 position);
  // Heals up to StartHeal.
  void AddHeal(float heal);
  void HealBarUpdate();
  bool IsDead() const { return HasDeadAnimation; }

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(HealBar, spriteRenderer, gameOverController, character); }

 private:
  engine::Routine HurtFlash();
};

}  // namespace game
