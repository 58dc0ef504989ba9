/*
 * Keeps an enemy's health as an unclamped number and limits only what is shown of it: the bar's
 * fill and the critical number. A blow logs, pops up its number, subtracts, then redraws the bar
 * and hands the remaining health to the caller.
 */
#include "game/combat/EnemyHealManager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/CharConv.h"
#include "game/combat/CriticEffectController.h"

namespace game {

namespace {

// A float as its shortest decimal text ("81.9", "10", "-3.5").
std::string FloatText(float v) {
  char buf[32];
  auto res = engine::ToChars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// The damage of a critical hit as shown: truncated toward zero, as a decimal integer.
std::string CriticText(float damage) {
  // Infinity and not-a-number have no integer form, and the limits below keep the conversion to
  // int defined. For example, 81.9 shows as 81.
  if (!std::isfinite(damage)) return "0";
  double t = std::trunc(static_cast<double>(damage));
  if (t > 2147483647.0) t = 2147483647.0;
  if (t < -2147483648.0) t = -2147483648.0;
  return std::to_string(static_cast<int>(t));
}

}  // namespace

void EnemyHealManager::OnFirstFrame() {
  // A missing part is named once; the health still counts without it.
  const std::string& name = gameObject().name;
  if (!healManagerDto.HealBar) engine().log.Error(name + ": EnemyHealManager has no healManagerDto.HealBar");
  if (!healManagerDto.HealBarCanvas) engine().log.Error(name + ": EnemyHealManager has no healManagerDto.HealBarCanvas");
  if (!healManagerDto.CriticEffect) engine().log.Error(name + ": EnemyHealManager has no healManagerDto.CriticEffect");
  // Copies StartHeal as it stands now; a later change to it rescales the bar but not the current
  // health.
  CurrentHeal = StartHeal;
  HealBarUpdate();
}

float EnemyHealManager::Damage(float damage, bool hasCritic) {
  engine().log.Info("hasCritic" + FloatText(damage) + "ForEnemyCurrent Heal" + FloatText(CurrentHeal));
  if (hasCritic && healManagerDto.CriticEffect) {
    engine::GameObject& popUp = engine().Spawn(healManagerDto.CriticEffect, transform().Position(),
                                               healManagerDto.CriticEffect->transform().Rotation());
    if (auto* critic = popUp.GetBehaviourInChildren<CriticEffectController>(true))
      if (auto* text = critic->criticText.Get()) text->text = CriticText(damage);
  }
  CurrentHeal -= damage;
  // Health of exactly 0 keeps the canvas: 10 less a blow of 10 leaves it shown, and a further blow
  // of 5 gives -5 and hides it.
  if (CurrentHeal < 0.0f)
    if (auto* canvas = healManagerDto.HealBarCanvas.Get()) canvas->SetEnabled(false);
  HealBarUpdate();
  return CurrentHeal;
}

void EnemyHealManager::AddHeal(int heal) {
  CurrentHeal += static_cast<float>(heal);
  HealBarUpdate();
}

void EnemyHealManager::HealBarUpdate() {
  auto* bar = healManagerDto.HealBar.Get();
  if (!bar) return;
  // With StartHeal 120, health 30 fills 0.25 and health 150 is drawn as full; the guard avoids
  // dividing by zero.
  float fill = StartHeal > 0.0f ? CurrentHeal / StartHeal : 0.0f;
  bar->fillAmount = fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

}  // namespace game
