#include "app/LevelRun.h"

#include "engine/core/Engine.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UIButtonController.h"
#include "game/flow/LevelRunSetUp.h"

namespace app {


void EnterLevel(engine::Engine& e, int level) {
  game::RepositoryManager::StartUp(&e);
  game::GameLevelService levels(&e);
  game::GameLevel record = levels.GetLevel(game::EnumGameType::Standart, level);
  if (record.Level != level) {
    // The command line may open any level, also one not unlocked yet: such a run is practice,
    // and nothing of it is saved.
    e.log.Info("Level " + std::to_string(level) + " is not unlocked yet; opening it from the command line for practice");
    record = game::GameLevel{};
    record.GameTypeId = game::EnumGameType::Standart;
    record.Level = level;
  }
  game::GameManager::GameLevel = record;
  game::RefreshMaxLevel(e);
  game::PreparePowerLevels(e);
  game::LoadControlAlphas(e);
  game::GameManager::SceneId = static_cast<int>(game::EnumScene::STANDART);
  game::UIButtonController::GOGameScreen();
}

const std::string& DemoScript() {
  // Timed for level 1's map: run right, jump the step, the pillar, the high step and the slope.
  static const std::string script =
      "0.10 press <Keyboard>/rightArrow\n"
      "0.75 press <Keyboard>/space\n"
      "1.10 release <Keyboard>/space\n"
      "1.60 press <Keyboard>/space\n"
      "1.95 release <Keyboard>/space\n"
      "2.55 press <Keyboard>/space\n"
      "2.90 release <Keyboard>/space\n"
      "3.50 press <Keyboard>/space\n"
      "3.85 release <Keyboard>/space\n";
  return script;
}

}  // namespace app
