#pragma once
// The three shooting enemy kinds as content builds them: one template per kind, registered under
// the colour table's template names "Enemy_3", "Enemy_4" and "Enemy_14". Each is built like a
// melee kind (a trigger box on a dynamic body on the "Enemy" layer, tagged "Enemy", its health
// bar and its picture) with a child "StartBulletPosition" at its bow or hand and the kind's
// controller holding its projectile (EnemyBullets) and authored values.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace content {

// The kinds' numbers, in the colour table's order.
const std::vector<int>& ShooterEnemyKinds();

// Builds the three templates, by template name ("Enemy_<number>").
std::map<std::string, engine::Template> MakeShooterEnemyTemplates(engine::Engine& engine);

}  // namespace content
