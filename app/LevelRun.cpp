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
