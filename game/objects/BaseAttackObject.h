#pragma once
// Base of the level objects the player's attacks break (barrel, chest).
#include <vector>

#include "engine/core/Engine.h"

namespace game {

class BaseAttackObject : public engine::Behaviour {
 public:
  // Authored: spawned where the object breaks.
  engine::Template DestroyEffect;

  // A strike of the player's attack reached the object.
  virtual void DamageObject() = 0;

 protected:
  // Spawns DestroyEffect (when set) at the object's position with its rotation, then removes
  // the object.
  void DestroyAttackObject();
};

// What a broken barrel or chest spills, in a row to its right 0.3 apart: for each template in
// order one step, then 2 to 4 copies of one named "coin", exactly one of one named "addheal50",
// and one copy 49 times in 100 of anything else (names in any letter case), each copy a step
// further on.
void SpillFeatures(engine::Behaviour& from, const std::vector<engine::Template>& features);

// Checks a contents list once: an entry that names no template (content asked for an item it
// does not know) is an error line naming the object. Returns whether the list is sound.
bool CheckFeatures(engine::Behaviour& owner, const std::vector<engine::Template>& features);

}  // namespace game
