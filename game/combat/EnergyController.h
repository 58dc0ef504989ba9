#pragma once
// The shared energy pool of the player's attacks. It is sized from the saved upgrade level of
// a power, refills on its own every 0.3 seconds, charges attacks (with a surcharge that grows
// with the upgrade level) and mirrors its amount into every attack slot. One per level scene,
// on the object named "GameManager".
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"
#include "game/combat/AttackController.h"
#include "game/data/Enums.h"

namespace game {

class EnergyController : public engine::Behaviour {
  QM_BEHAVIOUR(EnergyController)
 public:
  static constexpr float kRefillPeriod = 0.3f;

  // Authored: the energy bar; its fill shows CurrentEnergy / MaxEnergy.
  engine::Ref<engine::UIImage> ImgPowerState;
  float CurrentEnergy = 0.0f;
  float MaxEnergy = 0.0f;
  // Authored: the slots that mirror CurrentEnergy, in the order they are written.
  std::vector<engine::Ref<AttackController>> attackController;
  // Authored: the power whose saved level sizes the pool.
  EnumPowerType PowerType = EnumPowerType::Energy;

 private:
  float energyLevel = 0.0f;  // added by one refill tick
  int powerLevel = 0;        // saved level of PowerType

 public:
  float EnergyLevel() const { return energyLevel; }
  int PowerLevel() const { return powerLevel; }

  // Adds energy up to MaxEnergy (the mana pick-up).
  void AddEnergy(float addEnergy);
  // Charges usePowerCount plus the level surcharge if the pool holds at least that much;
  // false (and no change) otherwise.
  bool UseEnergy(float usePowerCount);

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void UpdateAttackController();
  void ShowBar();
  engine::Routine AutoAddEnergy();
};

}  // namespace game
