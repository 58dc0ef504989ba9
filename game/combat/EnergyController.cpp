#include "game/combat/EnergyController.h"

#include <algorithm>
#include <string>

#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"

namespace game {

void EnergyController::OnFirstFrame() {
  // No level chosen: the pool stays empty and never refills.
  if (!GameManager::GameLevel) return;

  // The pool is sized from exactly one saved record of its power; any other count stops the
  // set-up with the pool empty.
  int found = 0;
  for (const CharacterPowerLevel& p : GameManager::CharacterPowerLevels) {
    if (p.PowerType != PowerType) continue;
    if (++found == 1) powerLevel = p.PowerLevel;
  }
  if (found != 1) {
    powerLevel = 0;
    engine().log.Error("EnergyController: expected one saved level of power " +
                       std::to_string(static_cast<int>(PowerType)) + ", found " + std::to_string(found));
    return;
  }

  MaxEnergy = DefaultSettings::EnergyStartLevel + DefaultSettings::EnergyMultiplier * static_cast<float>(powerLevel);
  CurrentEnergy = MaxEnergy * 0.5f;
  energyLevel = MaxEnergy / 50.0f;
  StartRoutine(AutoAddEnergy());
}

engine::Routine EnergyController::AutoAddEnergy() {
  while (true) {
    co_await engine::Wait{kRefillPeriod};
    // No clamp: the last tick may leave the pool a little above MaxEnergy.
    if (CurrentEnergy < MaxEnergy) {
      CurrentEnergy += energyLevel;
      ShowBar();
      UpdateAttackController();
    }
  }
}

void EnergyController::AddEnergy(float addEnergy) {
  CurrentEnergy = std::min(CurrentEnergy + addEnergy, MaxEnergy);
  ShowBar();
  UpdateAttackController();
}

bool EnergyController::UseEnergy(float usePowerCount) {
  float cost = usePowerCount + static_cast<float>(powerLevel) * 0.4f;
  if (CurrentEnergy < cost) return false;
  CurrentEnergy -= cost;
  ShowBar();
  UpdateAttackController();
  return true;
}

void EnergyController::ShowBar() {
  engine::UIImage* bar = ImgPowerState.Get();
  if (!bar) return;
  // The bar's fill lies in 0..1 like any filled image's; an empty pool shows empty.
  bar->fillAmount = MaxEnergy > 0.0f ? std::clamp(CurrentEnergy / MaxEnergy, 0.0f, 1.0f) : 0.0f;
}

void EnergyController::UpdateAttackController() {
  for (auto& ref : attackController)
    if (AttackController* slot = ref.Get()) slot->CurrentEnergy = CurrentEnergy;
}

void EnergyController::VisitRefs(engine::RefVisitor& v) { v(ImgPowerState, attackController); }

}  // namespace game
