#pragma once
// The ten melee enemy kinds as content builds them: one template per kind, registered under the
// colour table's template names "Enemy_1", "Enemy_2", ... Each is an object on the "Enemy"
// layer with the tag "Enemy": a trigger box on a dynamic body (it falls until it touches the
// ground, then stands), its health with a bar over its head, its picture (sprite strip and
// animator), a child "AttackPoint" and the kind's controller with its authored values.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace content {

// The kinds' numbers, in the colour table's order.
const std::vector<int>& MeleeEnemyKinds();


// Builds the ten templates, by template name.
std::map<std::string, engine::Template> MakeMeleeEnemyTemplates(engine::Engine& engine);

}  // namespace content
