// Frame-time lists (--frame-times): what is refused, and a level stepped on 0 s, 250 ms and
// 5 s frames.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/GameBinary.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/platform/TestFolder.h"
#include "engine/platform/WindowState.h"
#include "engine/sdl/Runtime.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelRunState.h"

namespace {

TEST(FrameTimes, ListsAreReadOrRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;  // a part of the message; nullptr when the list is read
  } cases[] = {
      {"0.25\n# a comment\n\n5\n0\n", nullptr},
      {"nan\n", ":1: 'nan'"},
      {"0.1\ninf\n", ":2: 'inf'"},
      {"-0.01\n", "'-0.01'"},
      {"0.1 0.2\n", "'0.1 0.2'"},
      {"1e39\n", "'1e39'"},
      {"", "no frame time above 0"},
      {"0\n0\n", "no frame time above 0"},
      // Numbers read as the input scripts read them: no hexadecimal.
      {"0x10\n", "'0x10'"},
      // Too short for the clock to move on; 0 (a frame that stands still) stays allowed.
      {"1e-300\n", "above 0 but under 0.0001 s"},
      {"0.00009\n", "above 0 but under 0.0001 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (!c.error) {
      EXPECT_EQ(engine::sdl::ParseFrameTimes(c.text, "f"), (std::vector<float>{0.25f, 5.0f, 0.0f}));
      continue;
    }
    try {
      engine::sdl::ParseFrameTimes(c.text, "f");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  // Only a regular file within the cap is read.
  testing_support::TestFolder folder;
  std::ofstream(folder / "big.txt") << std::string(engine::sdl::kMaxFrameTimesBytes + 1, '\n');
  for (std::string path : {std::string("/dev/zero"), folder.Path(), folder / "big.txt", folder / "missing.txt"})
    EXPECT_THROW(engine::sdl::LoadFrameTimes(path), std::runtime_error) << path;
}

TEST(FrameTimes, LongFramesAreCappedAndAPauseHoldsThroughThem) {
  testing_support::TestFolder folder;
  std::ofstream(folder / "spikes.txt") << "5\n0\n0.25\n";
  // An empty script, so no key moves the player.
  std::ofstream(folder / "still.txt") << "";
  app::Options options;
  options.headless = true;
  options.level = 1;
  options.dataDir = folder / "data";
  options.inputFile = folder / "still.txt";
  options.frameTimesFile = folder / "spikes.txt";
  options.maxSeconds = 60;
  app::Session session(options);
  ASSERT_TRUE(session.Start());
  engine::Engine& e = session.engine();
  int maxSteps = 0, frames = 0;
  while (!game::LevelRunState::Of(e).levelBuilt || !e.Find("Player")) {
    double before = e.time.fixedTime;
    ASSERT_TRUE(session.Frame());
    // Steps run in this frame, taken from how far the fixed clock moved. Rounding is needed
    // because the quotient may land just below a whole number, and a plain cast would then lose a
    // step.
    maxSteps = std::max(maxSteps, static_cast<int>(std::lround((e.time.fixedTime - before) / engine::Time::kFixedDeltaTime)));
    // A level that never gets built fails here instead of looping forever.
    ASSERT_LT(++frames, 300);
  }
  for (int i = 0; i < 30; ++i) {
    double before = e.time.fixedTime;
    ASSERT_TRUE(session.Frame());
    maxSteps = std::max(maxSteps, static_cast<int>(std::lround((e.time.fixedTime - before) / engine::Time::kFixedDeltaTime)));
  }
  // A 5 s frame runs a third of a second of steps at most.
  EXPECT_LE(maxSteps, 17);
  // The lower bound proves that a long frame really reached the cap: at this step length a 0.25 s
  // frame gives only about 12 steps.
  EXPECT_GE(maxSteps, 16);

  // The window loses the focus: the level pauses, and 5 s frames move nothing.
  engine::WindowState::Of(e).ReportFocus(false);
  ASSERT_TRUE(session.Frame());
  auto* game = e.FindOfType<game::GameController>();
  ASSERT_TRUE(game && game->IsPaused());
  // Taken after the frame in which the pause set in, so that time passing in that frame does not
  // count.
  const double paused = e.time.time;
  const engine::Vec2 at = e.Find("Player")->transform().Position();
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(session.Frame());
  // Compared without tolerance, since a paused clock must not advance at all.
  EXPECT_EQ(e.time.time, paused);
  EXPECT_EQ(e.Find("Player")->transform().Position().y, at.y);
}

}  // namespace

namespace {

TEST(FrameTimesBinary, ARunOnSpikeFramesEndsAndABadListStopsItAtOnce) {
  testing_support::TestFolder folder;
  std::ofstream(folder / "spikes.txt") << "5\n0\n0.25\n";
  std::ofstream(folder / "bad.txt") << "0.1\n-1\n";
  auto run = [&](const std::string& list) {
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY +
                      "\" --headless --level 1 --max-seconds 20 --data-dir \"" + (folder / "data") + "\" --frame-times \"" +
                      (folder / list) + "\" >\"" + (folder / "out.txt") + "\"";
    return testing_support::RunKeepingErrors(cmd, folder / "stderr.txt");
  };
  EXPECT_EQ(run("spikes.txt"), 0);
  std::ifstream out(folder / "out.txt");
  std::string line;
  std::getline(out, line);
  EXPECT_NE(line.find("\"result\":\"timeout\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"time\":20."), std::string::npos) << line;
  EXPECT_EQ(run("bad.txt"), 2);
}

}  // namespace
