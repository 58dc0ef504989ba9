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
  // Level 1's winning run, as the level's own test plays it (its comment lines left out).
  static const std::string script = [] {
    static constexpr const char* kRecorded =
#include "app/DemoScript.inc"
        ;
    std::string events, line;
    for (const char* p = kRecorded; *p;) {
      const char* end = p;
      while (*end && *end != '\n') ++end;
      line.assign(p, end);
      if (!line.empty() && line[0] != '#') events += line + "\n";
      p = *end ? end + 1 : end;
    }
    return events;
  }();
  return script;
}

}  // namespace app
