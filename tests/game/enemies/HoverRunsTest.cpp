// Headless runs of the game binary against the flying enemies, read from the trace: on level 8
// the imp near the start strikes a player who stands still, darts up above the player, and comes
// back for the next strike until the player is down; on level 26 the first wisp keeps its
// distance and summons bats that strike the player.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBinary.h"
#include "engine/platform/TestFolder.h"

namespace {

// The trace lines of a headless run of level `level` whose player walks right for `walk`
// seconds and then stands still, for at most `seconds`.
std::vector<nlohmann::json> RunLevel(int level, float walk, float seconds, const std::string& folder) {
  std::string script = folder + "/walk.txt";
  std::ofstream(script) << "0.10 press <Keyboard>/rightArrow\n" << walk << " release <Keyboard>/rightArrow\n";
  std::string trace = folder + "/trace.jsonl";
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY + "\" --headless --level " +
                    std::to_string(level) + " --max-seconds " + std::to_string(seconds) + " --input \"" + script +
                    "\" --data-dir \"" + folder + "/data\" --trace \"" + trace + "\" >/dev/null";
  std::vector<nlohmann::json> lines;
  if (testing_support::RunKeepingErrors(cmd, folder + "/stderr.txt") != 0) return lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

// The first enemy of kind `name` in a trace line, or null.
const nlohmann::json* Enemy(const nlohmann::json& line, const std::string& name) {
  for (const nlohmann::json& e : line["enemies"])
    if (e["name"] == name) return &e;
  return nullptr;
}

TEST(HoverRuns, AnImpStrikesDartsUpAndComesBackForTheNextStrike) {
  testing_support::TestFolder folder;
  std::vector<nlohmann::json> trace = RunLevel(8, 1.6f, 30.0f, folder.Path());
  ASSERT_GT(trace.size(), 100u);
  int strikes = 0, strikesAfterRetreat = 0;
  bool retreated = false;
  double health = trace.front()["health"].get<double>();
  for (const nlohmann::json& line : trace) {
    const nlohmann::json* imp = Enemy(line, "Enemy_6");
    if (!imp) continue;
    double rise = (*imp)["pos"][1].get<double>() - line["pos"][1].get<double>();
    if (strikes > 0 && rise > 3.0) retreated = true;
    double now = line["health"].get<double>();
    if (now < health) {
      ++strikes;
      if (retreated) ++strikesAfterRetreat;
      retreated = false;
    }
    health = now;
  }
  EXPECT_GE(strikes, 3);
  EXPECT_GE(strikesAfterRetreat, 2);
  EXPECT_LE(health, 0.0);
}

TEST(HoverRuns, AWispKeepsItsDistanceAndSummonsBats) {
  testing_support::TestFolder folder;
  std::vector<nlohmann::json> trace = RunLevel(26, 1.2f, 12.0f, folder.Path());
  ASSERT_GT(trace.size(), 100u);
  EXPECT_EQ(Enemy(trace.front(), "Enemy_10"), nullptr);
  bool summoned = false;
  double closest = 1e9;
  for (const nlohmann::json& line : trace) {
    summoned = summoned || Enemy(line, "Enemy_10") != nullptr;
    if (const nlohmann::json* wisp = Enemy(line, "Enemy_12")) {
      double dx = (*wisp)["pos"][0].get<double>() - line["pos"][0].get<double>();
      double dy = (*wisp)["pos"][1].get<double>() - line["pos"][1].get<double>();
      closest = std::min(closest, std::hypot(dx, dy));
    }
  }
  EXPECT_TRUE(summoned);
  // The wisp stops in its band and winds up there: it never comes near the player.
  EXPECT_GT(closest, 5.0);
  EXPECT_LT(trace.back()["health"].get<double>(), trace.front()["health"].get<double>());
}

}  // namespace
