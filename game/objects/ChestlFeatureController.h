#pragma once
// A chest: struck by the player's attack it spills its Features in a row to its right and
// breaks with its effect. A contents list naming an unknown item leaves it inert (one error).
#include <vector>

#include "game/objects/BaseAttackObject.h"

namespace game {

class ChestlFeatureController : public BaseAttackObject {
  QM_BEHAVIOUR(ChestlFeatureController)
 public:
  // Authored: the templates it holds; their object names decide how many copies spill.
  std::vector<engine::Template> Features;

  void OnFirstFrame() override;
  void DamageObject() override;

 private:
  bool inert_ = false;
  // Broken already: a second blow in the same frame (before the removal) spills nothing more.
  bool broken_ = false;
};

}  // namespace game
