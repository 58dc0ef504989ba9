#pragma once
// A level run as the level scene builds it: the HUD with its GameController, the scene's
// GameOverController and the flow's screens (pause overlay, end-sequence screen, results
// panel), on a fresh save with its power records, playing one chosen level.
#include <gtest/gtest.h>

#include "content/flow/LevelFlowScreens.h"
#include "content/player/PlayerBuilder.h"
#include "content/player/PlayerHealth.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UIButton.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UserInfoService.h"
#include "game/flow/GameOverController.h"
#include "game/flow/LevelRunSetUp.h"
#include "game/flow/LevelRunState.h"
#include "tests/game/data/DataFixture.h"

namespace testing_support {

class LevelRunFixture : public DataFixture {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    DataFixture::SetUp();
    game::RepositoryManager::StartUp(engine.get());
    game::PreparePowerLevels(*engine);
  }

  // The level scene's run of `level`, from its record as the level select chooses it.
  void StartLevel(int level) {
    game::GameLevel record = game::GameLevelService(engine.get()).GetLevel(game::EnumGameType::Standart, level);
    if (record.Level != level) record = game::GameLevel{0, game::EnumGameType::Standart, 0, level, 0};
    game::GameManager::GameLevel = record;
    engine::Scene& scene = engine->CreateScene("Level", 2);
    engine->SetActiveScene(&scene);
    content::PlayerHud hud = content::AddPlayerHud(scene);
    over = &content::AddGameOverController(scene, hud);
    run = hud.game;
    screens = content::AddLevelFlowScreens(scene, *run, *over);
    Frame();
  }

  void Frame() { engine->RunFrame(kFrame); }
  void RunSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) Frame();
  }
  static void Click(engine::GameObject* button) { button->GetBehaviour<engine::UIButton>()->Click(); }
  static bool Shown(engine::GameObject* o) { return o && o->ActiveSelf(); }

  int Gold() { return std::stoi(Scalar("SELECT Gold FROM UserInfo")); }
  long long TotalScore() { return std::stoll(Scalar("SELECT TotalScore FROM UserInfo")); }
  int LevelRows() { return std::stoi(Scalar("SELECT count(*) FROM GameLevel")); }

  game::GameController* run = nullptr;
  game::GameOverController* over = nullptr;
  content::LevelFlowScreens screens;
};

}  // namespace testing_support
