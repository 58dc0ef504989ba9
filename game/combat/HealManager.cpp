#include "game/combat/HealManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/data/AssistSettings.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/flow/LevelRunState.h"

namespace game {

namespace {

// The single saved level of a power; false (with an error line) for any other count.
bool SavedLevel(engine::Engine& e, EnumPowerType type, int& level) {
  int found = 0;
  for (const CharacterPowerLevel& p : GameManager::CharacterPowerLevels) {
    if (p.PowerType != type) continue;
    if (++found == 1) level = p.PowerLevel;
  }
  if (found == 1) return true;
  e.log.Error("HealManager: expected one saved level of power " + std::to_string(static_cast<int>(type)) +
              ", found " + std::to_string(found));
  return false;
}

}  // namespace

void HealManager::OnFirstFrame() {
  // No level chosen: health and shield keep their authored values.
  if (!GameManager::GameLevel) return;
  character = gameObject().RefTo(GetBehaviour<CharacterController2D>());
  // A missing part is named once; what needs it is then skipped (no bar, no death hand-off).
  const std::string& name = gameObject().name;
  if (!HealBar) engine().log.Error(name + ": HealManager has no HealBar");
  if (!gameOverController) engine().log.Error(name + ": HealManager has no gameOverController");
  if (!character) engine().log.Error(name + ": HealManager has no character");
  int healLevel = 0, shieldLevel = 0;
  if (!SavedLevel(engine(), EnumPowerType::Heal, healLevel)) return;
  if (!SavedLevel(engine(), EnumPowerType::Shield, shieldLevel)) return;
  StartHeal = DefaultSettings::HealStartLevel + DefaultSettings::HealMultiplier * static_cast<float>(healLevel);
  CurrentHeal = StartHeal;
  Shield = DefaultSettings::ShieldMultiplier * static_cast<float>(shieldLevel);
  HealBarUpdate();
}

bool HealManager::Finished() const { return HasDeadAnimation || LevelRunState::Of(engine()).won; }

bool HealManager::Damage(float damage, engine::Vec2 from) { return Land(damage, &from); }

bool HealManager::Damage(float damage) { return Land(damage, nullptr); }

bool HealManager::Land(float damage, const engine::Vec2* from) {
  // Once the player is dead or the level won, blows no longer land: the enemies still about
  // cannot take health from a body or from a player watching the results.
  if (Finished()) return false;
  // The invincibility assist: no blow of an enemy, hazard or spike takes health.
  if (AssistSettings::Invincible) return false;
  CharacterController2D* body = character.Get();
  if (body && body->Invulnerable()) return false;
  // A shield of 100 % or more turns the blow into a gain, uncapped.
  float taken = damage - Shield * damage / 100.0f;
  CurrentHeal -= taken;
  if (CurrentHeal < 0.0f) {
    HasDeadAnimation = true;
    if (body) body->Dead();
    if (auto* g = gameOverController.Get()) g->GameOverAgain();
  } else if (body) {
    // Knocked away from the blow (one from straight above or below pushes against the
    // facing). A blow from no source (a hazard) knocks nothing: a hop off fire or spikes would
    // only land the body in them again.
    if (from) {
      float away = body->FacingRight ? -1.0f : 1.0f;
      float dx = body->transform().Position().x - from->x;
      if (std::isfinite(dx) && dx != 0.0f) away = dx > 0.0f ? 1.0f : -1.0f;
      body->Knockback({away * kKnockSpeedX, kKnockSpeedY}, kKnockStunSeconds);
    }
    body->setInvunerable(kGraceSeconds);
  }
  if (auto* sound = GetBehaviour<CharacterSoundManager>()) sound->PlayHurtSound();
  HealBarUpdate();
  return true;
}

void HealManager::DamageEffect(engine::Vec2 position, engine::Template effect) {
  if (effect) {
    engine::GameObject& spawned = engine().Spawn(effect, engine::Vec2{position.x, position.y}, 0.0f);
    engine().Remove(spawned, kEffectSeconds);
  }
  StartRoutine(HurtFlash());
}

void HealManager::DamageEffect(engine::Vec2 /*position*/) { StartRoutine(HurtFlash()); }

void HealManager::AddHeal(float heal) {
  CurrentHeal = std::min(CurrentHeal + heal, StartHeal);
  HealBarUpdate();
}

void HealManager::HealBarUpdate() {
  auto* bar = HealBar.Get();
  if (!bar) return;
  // Empty while health is below 0; a zero StartHeal (authored values never set) shows empty.
  float fill = StartHeal > 0.0f ? CurrentHeal / StartHeal : 0.0f;
  bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

engine::Routine HealManager::HurtFlash() {
  int mine = ++flashes_;
  // Reduce flashes: a pale red in place of the full red.
  const engine::Color hurt = AssistSettings::ReduceFlashes ? engine::Color{1, 0.6f, 0.6f, 1} : engine::Color{1, 0, 0, 1};
  if (auto* r = spriteRenderer.Get()) r->color = hurt;
  co_await engine::Wait{kFlashSeconds};
  // Then the sprite blinks while the grace time lasts, and is left white.
  for (float t = kFlashSeconds; mine == flashes_; t += kFlashSeconds) {
    CharacterController2D* body = character.Get();
    bool blinking = body && body->Invulnerable() && !Finished();
    if (auto* r = spriteRenderer.Get()) {
      r->color = engine::Color::White();
      if (blinking && static_cast<int>(t / kFlashSeconds) % 2 == 1) r->color.a = 0.35f;
    }
    if (!blinking) break;
    co_await engine::Wait{kFlashSeconds};
  }
}

}  // namespace game
