#pragma once
// An attacker's drop table: the templates of the items a killed enemy may drop, rolled in
// order. Each attack and each player projectile carries one on its own object.
#include <vector>

#include "engine/core/Engine.h"

namespace game {

class EnemyDropObjects : public engine::Behaviour {
  QM_BEHAVIOUR(EnemyDropObjects)
 public:
  // Authored: item templates, rolled in this order.
  std::vector<engine::Template> Features;
};

}  // namespace game
