#pragma once
// The hit-and-run enemy kinds (6, 19, 20 and 21, imps) as content builds them, registered under
// the colour table's template names "Enemy_6", "Enemy_19", ... Each is a flying enemy as
// MakeFlyingEnemy builds it (it darts where its decision puts it; once dead it is removed) with
// the kind's controller and its authored values.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace content {

// The kinds' numbers, in the colour table's order.
const std::vector<int>& HitAndRunEnemyKinds();

// Builds the four templates, by template name.
std::map<std::string, engine::Template> MakeHitAndRunEnemyTemplates(engine::Engine& engine);

}  // namespace content
