// A headless run of the game binary against the shooting enemies: a player who walks into level
// 3, whose only enemies are two archers, and never attacks is shot down by them, arrow by arrow.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBinary.h"
#include "engine/platform/TestFolder.h"

namespace {

TEST(ShooterRuns, APlayerWhoNeverAttacksIsShotDownByLevelThreesArchers) {
  testing_support::TestFolder folder;
  std::string script = folder.Path() + "/walk.txt";
  std::string trace = folder.Path() + "/trace.jsonl";
  std::string out = folder.Path() + "/out.json";
  std::ofstream(script) << "0.10 press <Keyboard>/rightArrow\n";
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY +
                    "\" --headless --level 3 --max-seconds 60 --input \"" + script + "\" --data-dir \"" +
                    folder.Path() + "/data\" --trace \"" + trace + "\" >\"" + out + "\"";
  ASSERT_EQ(testing_support::RunKeepingErrors(cmd, folder / "stderr.txt"), 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json outcome = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_TRUE(outcome.is_object());
  EXPECT_EQ(outcome["result"], "lost");
  EXPECT_EQ(outcome["kills"], 0);
  EXPECT_LT(outcome["time"].get<double>(), 30.0);

  // The health falls in equal steps, one arrow each, and only archers were there to shoot.
  std::ifstream lines(trace);
  std::string line;
  std::vector<double> drops;
  double last = -1.0;
  while (std::getline(lines, line)) {
    nlohmann::json step = nlohmann::json::parse(line, nullptr, false);
    if (!step.is_object() || !step.contains("health")) continue;
    for (const auto& enemy : step["enemies"]) EXPECT_EQ(enemy["name"], "Enemy_3");
    double health = step["health"].get<double>();
    if (last >= 0.0 && health < last) drops.push_back(last - health);
    last = health;
  }
  ASSERT_GE(drops.size(), 3u);
  for (double d : drops) EXPECT_NEAR(d, drops.front(), 1e-3);
}

}  // namespace
