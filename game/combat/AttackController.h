#pragma once
// One attack slot: the component behind an on-screen attack button. It knows its attack
// number and the energy that attack needs, hides itself while the attack's skill is locked,
// and drives the button's overlay: covered in proportion to the missing energy while the pool
// is short, then uncovering step by step during the cooldown.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"

namespace game {

class AttackController : public engine::Behaviour {
  QM_BEHAVIOUR(AttackController)
 public:
  // Authored: the overlay; fill 1 covers the button, 0 uncovers it.
  engine::Ref<engine::UIImage> ColdDown;
  // The pool's energy as last pushed by the energy controller.
  float CurrentEnergy = 0.0f;
  // Authored: which attack the slot stands for, 1 to 6.
  int AttackNumber = 0;

 private:
  float RequiredEnergy = 0.0f;

 public:
  // Authored: the button's images, which take the button transparency of the options.
  std::vector<engine::Ref<engine::UIImage>> ButtonImages;
  // True while the overlay shows an energy shortage.
  bool needEnergy = false;

  // The overlay is empty. A slot without an overlay image counts as ready.
  bool ReadyAttack() const;
  // The energy the slot's attack needs (0 until the first frame, and for unknown numbers).
  float GetRequiredEnergy() const { return RequiredEnergy; }

  // The cooldown: covers the button and uncovers it by 0.01 / totalSecond per resumption
  // (one a frame), ending early when the mirrored energy falls short of the requirement. The
  // caller runs it as one of its own routines.
  engine::Routine WaitForNexTime(float totalSecond);

  // The energy the attack of that number needs.
  static float RequiredEnergyOf(int attackNumber);

  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override;
};

}  // namespace game
