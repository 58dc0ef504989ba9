#pragma once
// Parts every enemy template shares. An enemy kind's template calls
//
//   content::AddEnemyHealth(t, 20.0f);   // before its BaseEnemyController kind
//
// to get its health keeper with a bar over its head (a world-space canvas child "Heal Bar
// Canvas" with a back and a red fill) and the pop-up number of critical hits.
#include "engine/core/Engine.h"
#include "game/combat/EnemyHealManager.h"

namespace content {

// Height of the bar's centre above the enemy's position, in world units, by default.
constexpr float kEnemyBarHeight = 0.8f;

// Adds an EnemyHealManager with `startHeal` (before the level scaling) and its display to an
// enemy template.
game::EnemyHealManager& AddEnemyHealth(engine::Template& enemy, float startHeal, float barHeight = kEnemyBarHeight);

// The pop-up of a critical hit: a world-space canvas with the number in yellow, rising and
// fading for 0.8 seconds. One per engine, made on first use.
engine::Template CriticPopUpTemplate(engine::Engine& e);

}  // namespace content
