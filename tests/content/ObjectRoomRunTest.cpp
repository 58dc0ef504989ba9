// Headless runs of the sandbox binary in its room of level objects, read from the outcome line
// and the trace: the switch opens the door, a slash breaks the barrel whose coins are counted,
// the spikes hurt the player standing on them and the jump pad launches it over the pit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBinary.h"
#include "content/sandbox/ObjectRoom.h"
#include "engine/platform/TestFolder.h"

namespace {

namespace room = content::objectroom;

struct SandboxRun {
  nlohmann::json outcome;
  std::vector<nlohmann::json> trace;
};

SandboxRun RunSandbox(const testing_support::TestFolder& folder, const std::string& script) {
  std::string dir = folder.Path();
  std::ofstream(dir + "/script.txt") << script;
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY +
                    "\" --sandbox --headless --input \"" + dir + "/script.txt\" --data-dir \"" + dir + "/data\" --trace \"" +
                    dir + "/trace.jsonl\" >\"" + dir + "/out.txt\"";
  SandboxRun run;
  EXPECT_EQ(testing_support::RunKeepingErrors(cmd, dir + "/stderr.txt"), 0) << cmd;
  std::ifstream out(dir + "/out.txt");
  std::string line;
  std::getline(out, line);
  run.outcome = nlohmann::json::parse(line, nullptr, false);
  std::ifstream in(dir + "/trace.jsonl");
  for (std::string l; std::getline(in, l);) run.trace.push_back(nlohmann::json::parse(l, nullptr, false));
  return run;
}

bool Touched(const SandboxRun& run, const std::string& name) {
  const nlohmann::json& t = run.outcome["touched"];
  return std::find(t.begin(), t.end(), name) != t.end();
}

TEST(ObjectRoomRun, TheSwitchOpensTheDoorAndTheBarrelsCoinsAreCounted) {
  testing_support::TestFolder folder;
  // Left over the switch, through the door and past the room's three coins to the barrel; a
  // slash, and a step back east over what it spilled.
  SandboxRun run = RunSandbox(folder,
                       "0.20 press <Keyboard>/leftArrow\n2.55 release <Keyboard>/leftArrow\n"
                       "3.05 press <Keyboard>/1\n3.15 release <Keyboard>/1\n"
                       "3.65 press <Keyboard>/rightArrow\n3.95 release <Keyboard>/rightArrow\n");
  ASSERT_TRUE(run.outcome.is_object());
  EXPECT_TRUE(Touched(run, "Switch"));
  EXPECT_TRUE(Touched(run, "Barrel"));
  float westmost = 0.0f;
  for (const nlohmann::json& l : run.trace) westmost = std::min(westmost, l["pos"][0].get<float>());
  EXPECT_LT(westmost, room::kDoor - 5.0f) << "through the door";
  // Three coins on the way, at least two spilled (at gold level 1 each is worth 1).
  EXPECT_GE(run.outcome["coins"].get<int>(), 5);
  EXPECT_LE(run.outcome["coins"].get<int>(), 7);
}

TEST(ObjectRoomRun, SpikesHurtThePlayerOnThemAndTheJumpPadLaunchesItOverThePit) {
  testing_support::TestFolder folder;
  // Left onto the spike row and a wait there; then on over the fire and the pad.
  SandboxRun run = RunSandbox(folder,
                       "0.20 press <Keyboard>/leftArrow\n3.87 release <Keyboard>/leftArrow\n"
                       "8.00 press <Keyboard>/leftArrow\n12.00 release <Keyboard>/leftArrow\n");
  ASSERT_GT(run.trace.size(), 100u);
  int spikeBlows = 0;
  float top = 0.0f;
  for (size_t i = 1; i < run.trace.size(); ++i) {
    const nlohmann::json& l = run.trace[i];
    float x = l["pos"][0].get<float>();
    if (l["health"].get<float>() < run.trace[i - 1]["health"].get<float>() && x > room::kSpikes - 1.5f &&
        x < room::kSpikes + 0.5f)
      ++spikeBlows;
    if (x < room::kJumpPad + 1.0f) top = std::max(top, l["pos"][1].get<float>());
  }
  EXPECT_GE(spikeBlows, 2) << "a blow each time the row rises under the player";
  EXPECT_GT(top, 3.5f) << "launched higher than a jump";
  EXPECT_LT(run.outcome["position"][0].get<float>(), room::kPitWest) << "over the pit";
  EXPECT_EQ(run.outcome["softRespawns"].get<int>(), 0) << "without falling in";
}

}  // namespace
