#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/platform/Json.h"
#include "engine/platform/TestFolder.h"
#include "game/data/GameManager.h"
#include "game/flow/LevelRunState.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the game binary headless with the given arguments; returns the outcome line.
std::string RunHeadless(const testing_support::TestFolder& folder, const std::string& args, int* exitCode = nullptr) {
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY + "\" --headless " +
                    args + " >\"" + (folder / "stdout.txt") + "\" 2>/dev/null";
  int status = std::system(cmd.c_str());
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ReadFile(folder / "stdout.txt");
}

}  // namespace

TEST(SessionBinary, TheDemoWinsLevelOneFromAFreshSave) {
  testing_support::TestFolder folder;
  int code = -1;
  std::string out = RunHeadless(folder, "--demo --data-dir \"" + (folder / "data") + "\"", &code);
  ASSERT_EQ(code, 0) << out;
  engine::Json j = engine::Json::Parse(out);
  EXPECT_EQ(j["result"].AsString(), "won") << out;
  EXPECT_EQ(j["level"].AsInteger(), 1);
  // Ten coins: the finish bonus of a fresh save. Blows after the win do not count: the player
  // keeps the health it finished with.
  EXPECT_EQ(j["coins"].AsInteger(), 10);
  EXPECT_DOUBLE_EQ(j["health"].AsDouble(), 70.0) << out;
}

TEST(SessionBinary, AScriptedRunThatStartsInTheMenuReportsTheSave) {
  testing_support::TestFolder folder;
  std::ofstream(folder / "menu.txt") << "0.50 press <Keyboard>/downArrow\n0.60 release <Keyboard>/downArrow\n";
  int code = -1;
  std::string out = RunHeadless(folder, "--input \"" + (folder / "menu.txt") + "\" --data-dir \"" + (folder / "data") + "\"", &code);
  ASSERT_EQ(code, 0) << out;
  // Nothing played: the menu is on screen and the save is a fresh player's (100 gold).
  engine::Json j = engine::Json::Parse(out);
  EXPECT_EQ(j["scene"].AsString(), "MainMenu") << out;
  EXPECT_EQ(j["gold"].AsInteger(), 100);
  EXPECT_EQ(j["score"].AsInteger(), 0);
  EXPECT_EQ(j["best"].AsInteger(), 0);
  EXPECT_EQ(j["result"].AsString(), "none");
  // It ends two seconds after the script's last event.
  EXPECT_NEAR(j["time"].AsDouble(), 2.6, 0.05);
}

TEST(Session, IsSteppedOneFrameAtATimeByItsCaller) {
  // Another main loop (a browser's) drives the run frame by frame: the level is entered through
  // the loading screen and stepped without the session ever looping on its own.
  testing_support::TestFolder folder;
  app::Options options;
  options.headless = true;
  options.level = 1;
  options.dataDir = folder / "data";
  options.inputFile = folder / "still.txt";
  std::ofstream(options.inputFile) << "0.10 release <Keyboard>/rightArrow\n";
  options.maxSeconds = 3.0f;
  app::Session session(options);
  ASSERT_TRUE(session.Start());
  int frames = 0;
  while (session.Frame()) ++frames;
  EXPECT_EQ(frames + 1, 180) << "3 s of 1/60 s frames, the last one ending the run";
  EXPECT_NE(session.engine().Find("Player"), nullptr);
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_FALSE(game::LevelRunState::Of(session.engine()).won);
}

TEST(SessionBinary, ALevelThatCannotOpenOrAnOutputThatCannotBeWrittenFailsTheRun) {
  testing_support::TestFolder folder;
  const std::string data = " --data-dir \"" + (folder / "data") + "\"";
  struct Case {
    std::string args;
    int exitCode;
    std::string result;
  };
  for (const Case& c : {
           // No map for level 101: the game goes back to the menu, and the run fails at once.
           Case{"--level 101", 1, "failed"},
           // A full disk: the outcome is still printed, but the exit code says the file is bad.
           Case{"--level 1 --max-seconds 0.5 --trace /dev/full", 3, "timeout"},
           Case{"--level 1 --max-seconds 0.5 --screenshot /dev/full", 3, "timeout"},
       }) {
    int code = -1;
    std::string out = RunHeadless(folder, c.args + data, &code);
    EXPECT_EQ(code, c.exitCode) << c.args;
    EXPECT_EQ(engine::Json::Parse(out)["result"].AsString(), c.result) << c.args;
    if (c.result == "failed") {
      EXPECT_LT(engine::Json::Parse(out)["time"].AsDouble(), 1.0) << "no idling to the limit";
    }
  }
}

TEST(SessionBinary, ADataFolderThatCannotBeUsedStopsTheRunWithItsReason) {
  testing_support::TestFolder folder;
  std::string longName(300, 'a');
  for (const std::string& dir : {folder / longName, std::string("/dev/null/quillmark")}) {
    int code = -1;
    std::string out = RunHeadless(folder, "--level 1 --max-seconds 0.5 --data-dir \"" + dir + "\"", &code);
    EXPECT_EQ(code, 2) << dir;
    EXPECT_EQ(out, "") << "no run, no outcome";
  }
}
