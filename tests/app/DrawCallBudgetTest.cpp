// The shipped game's frames in draw calls: a phone's browser pays for every draw call far more
// than for the triangles in it, so a frame of the menu, of a busy level with its HUD, and of
// the results after a win goes to the renderer in at most kBudget calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/Options.h"
#include "app/Session.h"
#include "engine/platform/TestFolder.h"
#include "engine/sdl/SoftwareTarget.h"

namespace {

constexpr int kBudget = 30;

// The most draw calls of the run's frames, drawn every `every` frames; -1 when it cannot start.
int MostDrawCalls(app::Options o, int every) {
  app::Session session(std::move(o));
  if (!session.Start()) return -1;
  engine::sdl::SoftwareTarget target(session.engine());
  int most = 0;
  for (int frame = 0; session.Frame(); ++frame)
    if (frame % every == 0 && target.Render()) most = std::max(most, target.DrawCalls());
  session.Finish();
  return most;
}

std::string SourceFile(const std::string& relative) {
  return (std::filesystem::path(QM_SOURCE_ASSETS).parent_path() / relative).string();
}

}  // namespace

TEST(DrawCallBudget, TheMenuABusyLevelAndTheResultsDrawWithinTheBudget) {
  struct Case {
    const char* name;
    int level;  // 0: the main menu
    const char* script;
    uint64_t seed;
    float seconds;
  } cases[] = {
      {"main menu", 0, "docs/shots/idle.txt", 1, 3.0f},
      // Level 1 to its win: the HUD, the touch controls, the results panel and the advert.
      {"level 1 and its results", 1, "tests/levels/level_1.script", 1, 0.0f},
      // The first 20 seconds of level 50: a crowded stretch of the last world of the cycle.
      {"level 50", 50, "tests/levels/level_50.script", 4, 20.0f},
  };
  for (const Case& c : cases) {
    testing_support::TestFolder folder;
    app::Options o;
    o.headless = true;
    o.dataDir = folder / "data";
    o.inputFile = SourceFile(c.script);
    o.seed = c.seed;
    o.maxSeconds = c.seconds;
    if (c.level > 0) o.level = c.level;
    int most = MostDrawCalls(o, 6);
    EXPECT_GT(most, 0) << c.name;
    EXPECT_LE(most, kBudget) << c.name;
  }
}
