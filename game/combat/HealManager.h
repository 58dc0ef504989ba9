#pragma once
// The player's health and shield. Both are sized from the saved Heal and Shield upgrade
// levels; a blow is reduced by the shield's percentage, the character flashes red, is knocked
// back and cries out when hurt, and a short grace time follows in which no blow lands. The
// first blow that takes health below 0 stops the character and ends the level as lost; after
// it (or after the win) nothing lands any more, so the health shown is the killing blow's.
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
  // Seconds after a blow in which the character is invulnerable: further blows do not land,
  // so a crowd takes one blow at a time rather than the whole bar in a few frames. The
  // sprite blinks meanwhile.
  static constexpr float kGraceSeconds = 0.3f;
  // The knock-back of a blow, in units/s of the character's external force: away from where
  // the blow came from and a little up; the character cannot steer for kKnockStunSeconds.
  static constexpr float kKnockSpeedX = 5.0f;
  static constexpr float kKnockSpeedY = 4.0f;
  static constexpr float kKnockStunSeconds = 0.12f;

  // One blow: the shield removes its percentage, the rest is taken from health; a blow that
  // leaves the player alive knocks the character away from `from` (an enemy or its shot) and
  // starts the grace time.
  // Returns whether it landed: not after the death or the win, nor while invulnerable.
  bool Damage(float damage, engine::Vec2 from);
  // A blow with no source to be knocked away from (fire, spikes): no knock-back, the rest as
  // above.
  bool Damage(float damage);
  // No further blow can land: the player is dead or the level won.
  bool Finished() const;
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
  bool Land(float damage, const engine::Vec2* from);
  engine::Routine HurtFlash();
  // Bumped by every flash, so an older one's blinking stops when a newer starts.
  int flashes_ = 0;
};

}  // namespace game
