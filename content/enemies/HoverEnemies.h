#pragma once
// The hovering enemy kinds (10, a bat; 11 and 12, wisps) as content builds them, registered
// under the colour table's template names "Enemy_10", "Enemy_11", "Enemy_12". Each is an object
// on the "Enemy" layer with the tag "Enemy": a trigger box on a body without gravity (it floats
// where its decision puts it; once dead it falls), its health with a bar over its head, its
// picture, a child "AttackPoint" and the kind's controller with its authored values.
//
// The wisps summon: kind 11 one of the walkers "Enemy_1", "Enemy_2" and "Enemy_5" (taken from
// `existing`, the templates already built), kind 12 a bat of kind 10.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace content {

// The kinds' numbers, in the colour table's order.
const std::vector<int>& HoverEnemyKinds();

// The walkers kind 11 summons, by template name.
const std::vector<std::string>& WispSummons();

// Builds the three templates, by template name. A summon missing from `existing` is left out
// of kind 11's list.
std::map<std::string, engine::Template> MakeHoverEnemyTemplates(engine::Engine& engine,
                                                                const std::map<std::string, engine::Template>& existing);

// The body every flying enemy shares: named `name`, tagged and layered as an enemy, a trigger
// box of `size` around `centre` (local) on a dynamic body with no gravity, health `startHeal`
// with its bar above the box, the strip `sprite` (16-pixel frames) and a child "AttackPoint"
// at `attackPoint`.
engine::Template MakeFlyingEnemy(engine::Engine& engine, const std::string& name, const std::string& sprite,
                                 engine::Vec2 size, engine::Vec2 centre, float startHeal, engine::Vec2 attackPoint);
// The child "AttackPoint" of a template MakeFlyingEnemy built.
engine::Ref<engine::GameObject> FlyingAttackPoint(engine::Template& enemy);

}  // namespace content
