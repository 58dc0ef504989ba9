#include "app/LevelRun.h"

#include "engine/core/Engine.h"
#include "game/data/RepositoryManager.h"
#include "game/flow/LevelRunSetUp.h"

namespace app {


void EnterLevel(engine::Engine& e, int level) {
  game::RepositoryManager::StartUp(&e);
  // The command line may open any level, also one not unlocked yet: such a run is practice,
  // and nothing of it is saved.
  if (!game::IsLevelOpen(e, level))
    e.log.Info("Level " + std::to_string(level) + " is not unlocked yet; opening it from the command line for practice");
  game::OpenLevel(e, level);
}

const std::string& DemoScript() {
  // Timed for level 1's map: run right, jump the step and the pillar, hop short onto the high
  // step (under its coins, so the demo banks only the finish bonus) and jump the slope.
  static const std::string script =
      "0.10 press <Keyboard>/rightArrow\n"
      "0.62 press <Keyboard>/space\n"
      "0.92 release <Keyboard>/space\n"
      "1.20 press <Keyboard>/space\n"
      "1.50 release <Keyboard>/space\n"
      "2.00 press <Keyboard>/space\n"
      "2.11 release <Keyboard>/space\n"
      "2.75 press <Keyboard>/space\n"
      "3.05 release <Keyboard>/space\n";
  return script;
}

}  // namespace app
