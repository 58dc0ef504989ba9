#pragma once
// The level run's screens: the pause overlay with its pause button, the screen shown during
// the end sequence, the results panel, and the advertisement behaviour, wired to the level's
// GameController and GameOverController.
//
//   content::PlayerHud hud = content::AddPlayerHud(scene);
//   game::GameOverController& over = content::AddGameOverController(scene, hud);
//   content::AddLevelFlowScreens(scene, *hud.game, over);
//
// The buttons: resume (PauseResumeToogle), restart (the same level again, through the loading
// screen), next level (the level after the one just played), menu (the main menu).
#include "engine/core/Engine.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverController.h"

namespace content {

struct LevelFlowScreens {
  engine::GameObject* pauseCanvas = nullptr;
  engine::GameObject* pauseButton = nullptr;
  engine::GameObject* resumeButton = nullptr;
  engine::GameObject* pauseRestartButton = nullptr;
  engine::GameObject* pauseMenuButton = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* resultsPanel = nullptr;
  engine::GameObject* restartButton = nullptr;
  engine::GameObject* nextLevelButton = nullptr;
  engine::GameObject* resultsMenuButton = nullptr;
};

LevelFlowScreens AddLevelFlowScreens(engine::Scene& scene, game::GameController& run, game::GameOverController& over);

// The powers the results panel lists, in its order.
inline constexpr game::EnumPowerType kResultPowers[] = {
    game::EnumPowerType::Energy,      game::EnumPowerType::Heal,   game::EnumPowerType::Shield,
    game::EnumPowerType::DamagePower, game::EnumPowerType::Critic, game::EnumPowerType::Gold};

}  // namespace content
