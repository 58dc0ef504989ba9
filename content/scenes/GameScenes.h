#pragma once
// The game's numbered scenes: 0 the main menu, 1 the level select, 2 the level, 3 the
// loading screen ("Loading").
#include "engine/core/Engine.h"

namespace content {

void RegisterGameScenes(engine::Engine& engine);

void BuildMenuScene(engine::Scene& scene);
void BuildLevelSelectScene(engine::Scene& scene);
void BuildLevelScene(engine::Scene& scene);
void BuildLoadingScene(engine::Scene& scene);

// The player of the level scene: an object "Player" with its character, data, sounds and
// look, its HUD, and the level run's endings with the pause overlay and the results panel.
// Returns it.
engine::GameObject& BuildLevelPlayer(engine::Scene& scene);

}  // namespace content
