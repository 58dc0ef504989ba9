// Headless runs of the game binary against the melee enemies: a player who walks into level 9,
// stops short of its first slope and never attacks is struck down by its walker, a player who
// does nothing in the sandbox's arena loses to the walker at its gate, and the arena's built-in
// walk-through lands every one of the six attacks.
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
#include "engine/core/Object.h"
#include "engine/platform/TestFolder.h"

namespace {

// The outcome line of a headless run of the binary with `args`, or null when it failed.
nlohmann::json RunGame(const std::string& args, const std::string& folder) {
  std::string out = folder + "/out.json";
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY + "\" --headless " + args +
                    " >\"" + out + "\"";
  if (testing_support::RunKeepingErrors(cmd, folder + "/stderr.txt") != 0) return nullptr;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

TEST(MeleeRuns, APlayerWhoNeverAttacksLosesLevelNineToItsMeleeEnemies) {
  testing_support::TestFolder folder;
  std::string script = folder.Path() + "/walk.txt";
  // Right for a while, then standing on the flat ground: the walker at column 18 comes along
  // the ground and strikes. (Further on, the ogre at column 28 stands on the step above a
  // player waiting below it and cannot come down through the step to reach it.)
  std::ofstream(script) << "0.10 press <Keyboard>/rightArrow\n1.40 release <Keyboard>/rightArrow\n";
  nlohmann::json outcome =
      RunGame("--level 9 --max-seconds 60 --input \"" + script + "\" --data-dir \"" + folder.Path() + "/data\"", folder.Path());
  ASSERT_TRUE(outcome.is_object());
  EXPECT_EQ(outcome["result"], "lost");
  EXPECT_EQ(outcome["score"], 0);
  EXPECT_LT(outcome["time"].get<double>(), 30.0);
  EXPECT_GT(outcome["position"][0].get<double>(), 10.0);
  EXPECT_LT(outcome["position"][0].get<double>(), 18.0);
}

TEST(MeleeRuns, APlayerWhoDoesNothingInTheArenaLoses) {
  testing_support::TestFolder folder;
  std::string script = folder.Path() + "/nothing.txt";
  std::ofstream(script) << "# nothing\n";
  nlohmann::json outcome = RunGame("--arena --input \"" + script + "\"", folder.Path());
  ASSERT_TRUE(outcome.is_object());
  EXPECT_EQ(outcome["scene"], "arena");
  EXPECT_EQ(outcome["result"], "lost");
  EXPECT_EQ(outcome["kills"], 0);
  for (int a = 1; a <= 6; ++a) EXPECT_EQ(outcome["hits"]["Attack_" + std::to_string(a)], 0);
}

TEST(MeleeRuns, TheArenaWalkThroughLandsEveryAttack) {
  bool attacks = false;
  for (const engine::BehaviourType& t : engine::BehaviourTypes()) attacks = attacks || std::string(t.name) == "Attack_6";
  if (!attacks) GTEST_SKIP() << "the player's attacks are not part of this build";
  testing_support::TestFolder folder;
  nlohmann::json outcome = RunGame("--arena", folder.Path());
  ASSERT_TRUE(outcome.is_object());
  for (int a = 1; a <= 6; ++a) EXPECT_GE(outcome["hits"]["Attack_" + std::to_string(a)], 1) << "Attack_" << a;
  // It wins against the first five kinds it meets, and the line names them.
  EXPECT_GE(outcome["kills"], 5);
  std::vector<std::string> killed = outcome["killed"].get<std::vector<std::string>>();
  for (const char* kind : {"Enemy_1", "Enemy_2", "Enemy_5", "Enemy_7", "Enemy_8"})
    EXPECT_NE(std::find(killed.begin(), killed.end(), kind), killed.end()) << kind;
}

}  // namespace
