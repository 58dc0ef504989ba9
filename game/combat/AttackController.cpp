/*
 * Drives a button overlay whose fill amount is also the slot's state, since ReadyAttack reads
 * readiness straight from it. Two writers share that fill: OnFrameStep while energy is short, and
 * the cooldown routine while it is sufficient. needEnergy marks the change from one to the other.
 */
#include "game/combat/AttackController.h"

#include "game/data/DefaultSettings.h"

namespace game {

namespace {

// The slot's cooldown, holding the slot by handle: the routine belongs to whoever started it
// and may outlive the slot.
engine::Routine CoolDown(engine::Ref<AttackController> slot, float totalSecond) {
  // Looks up the slot and its image on every call, as either may be gone after a wait.
  auto setFill = [&slot](float fill) {
    if (AttackController* s = slot.Get())
      if (engine::UIImage* img = s->ColdDown.Get()) img->fillAmount = fill;
  };
  setFill(1.0f);
  float elapsed = 0.01f;
  while (true) {
    AttackController* s = slot.Get();
    // Leaving because of an energy shortage sets no fill here; OnFrameStep then shows the shortage
    // and clears it once the energy is back.
    if (!s || elapsed > totalSecond || s->GetRequiredEnergy() > s->CurrentEnergy) break;
    co_await engine::Wait{0.001f};
    // Counts steps, not real time: with totalSecond 0.1 the first resumption makes elapsed 0.02
    // and the fill 0.8, and after about ten the overlay is empty.
    elapsed += 0.01f;
    setFill(elapsed > totalSecond ? 0.0f : 1.0f - elapsed / totalSecond);
  }
}

}  // namespace

float AttackController::RequiredEnergyOf(int attackNumber) {
  switch (attackNumber) {
    case 1: return DefaultSettings::Attack_1RequiredEnergy;
    case 2: return DefaultSettings::Attack_2RequiredEnergy;
    case 3: return DefaultSettings::Attack_3RequiredEnergy;
    case 4: return DefaultSettings::Attack_4RequiredEnergy;
    case 5: return DefaultSettings::Attack_5RequiredEnergy;
    case 6: return DefaultSettings::Attack_6RequiredEnergy;
    default: return 0.0f;
  }
}

bool AttackController::ReadyAttack() const {
  engine::UIImage* img = ColdDown.Get();
  return !img || img->fillAmount <= 0.0f;
}

engine::Routine AttackController::WaitForNexTime(float totalSecond) {
  return CoolDown(engine::MakeRef(this), totalSecond);
}

void AttackController::OnFirstFrame() {
  // Starts true so that the first frame step with enough energy clears whatever fill the overlay
  // was authored with.
  needEnergy = true;
  RequiredEnergy = RequiredEnergyOf(AttackNumber);

  // Slots 2 to 5 wait for the skill that unlocks their attack.
  bool locked = false;
  switch (AttackNumber) {
    case 2: locked = !DefaultSettings::UnlockCheck(EnmSkil::Zone); break;
    case 3: locked = !DefaultSettings::UnlockCheck(EnmSkil::Stun); break;
    case 4: locked = !DefaultSettings::UnlockCheck(EnmSkil::Wind); break;
    case 5: locked = !DefaultSettings::UnlockCheck(EnmSkil::Dash); break;
    default: break;
  }
  if (locked) gameObject().SetActive(false);

  for (auto& ref : ButtonImages)
    if (engine::UIImage* img = ref.Get()) img->color.a = DefaultSettings::GameButtonAlpha;
}

void AttackController::OnFrameStep() {
  engine::UIImage* img = ColdDown.Get();
  if (RequiredEnergy > CurrentEnergy) {
    needEnergy = true;
    // Having 30 of 40 needed leaves a quarter of the button covered.
    if (img) img->fillAmount = 1.0f - CurrentEnergy / RequiredEnergy;
  } else if (needEnergy) {
    // Done once, on leaving the shortage; repeating it each frame would wipe out the cooldown's
    // fill.
    if (img) img->fillAmount = 0.0f;
    needEnergy = false;
  }
  // Otherwise the cooldown routine owns the overlay.
}

void AttackController::VisitRefs(engine::RefVisitor& v) { v(ColdDown, ButtonImages); }

}  // namespace game
