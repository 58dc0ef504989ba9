// The level camera keeps the player framed: the committed winning runs of levels with fights
// replayed headless through the game binary with a trace, and at every step from the first
// the level's camera draws, the player's body lies inside the view drawn for it, at least a
// margin of the view's width from the left and right edges, except on a side where the view
// stands on the level's border, and except in the steps of a soft respawn's return, when the
// player is put back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/camera/LevelCamera.h"
#include "content/player/PlayerBuilder.h"
#include "engine/platform/Json.h"
#include "engine/platform/TestFolder.h"
#include "tools/common/Png.h"
#include "tools/pilot/Pilot.h"

namespace {

using testing_support::ReadAll;

struct Step {
  double t = 0;
  double x = 0, y = 0;                          // the body's centre
  double left = 0, bottom = 0, right = 0, top = 0;  // the view drawn before the step
};

class CameraFraming : public ::testing::TestWithParam<int> {};

TEST_P(CameraFraming, TheWinningRunKeepsThePlayerInsideTheViewWithItsMargin) {
  const int level = GetParam();
  const std::string script = std::string(QM_SOURCE_ASSETS) + "/../tests/levels/level_" + std::to_string(level) + ".script";
  tools::Image map;
  std::string error;
  ASSERT_TRUE(tools::LoadPng(std::string(QM_SOURCE_ASSETS) + "/Levels/level_" + std::to_string(level) + ".png", map, error))
      << error;
  // The map's cells sit on whole coordinates, one unit wide.
  const double borderLeft = -0.5, borderRight = map.width - 0.5, borderBottom = -0.5, borderTop = map.height - 0.5;

  testing_support::TestFolder folder;
  const std::string data = folder.Path() + "/data", trace = folder.Path() + "/trace.jsonl",
                    out = folder.Path() + "/out.txt";
  ASSERT_TRUE(pilot::SeedProgress(data, level, error)) << error;
  const uint64_t seed = pilot::ScriptSeed(ReadAll(script));
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY +
                          "\" --headless --level " + std::to_string(level) + " --seed " + std::to_string(seed) +
                          " --data-dir \"" + data + "\" --input \"" + script + "\" --trace \"" + trace + "\" >\"" + out +
                          "\" 2>/dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  ASSERT_TRUE(pilot::OutcomeWon(ReadAll(out))) << ReadAll(out);

  std::vector<Step> steps;
  std::istringstream lines(ReadAll(trace));
  for (std::string line; std::getline(lines, line);) {
    engine::Json j = engine::Json::Parse(line);
    const engine::Json& view = j["view"];
    ASSERT_TRUE(view.IsArray()) << "a trace line without its view: " << line.substr(0, 80);
    steps.push_back({j["t"].AsDouble(), j["pos"][0].AsDouble(), j["pos"][1].AsDouble(), view[0].AsDouble(),
                     view[1].AsDouble(), view[2].AsDouble(), view[3].AsDouble()});
  }
  ASSERT_GT(steps.size(), 100u);

  const double halfW = content::kPlayerSize.x * 0.5, halfH = content::kPlayerSize.y * 0.5;
  const double margin = content::kCameraEdgeMargin * (steps[0].right - steps[0].left);
  // A screen shake may move the view by its amplitude, and the four decimals of the trace.
  const double slack = 0.15;
  const double nearBorder = 0.01;
  int failures = 0;
  std::string first;
  // The first lines carry the loading screen's view, which is not over the map: the level's
  // camera draws from the first line whose view lies inside the map.
  size_t begin = 0;
  while (begin < steps.size() && (steps[begin].left < borderLeft - nearBorder || steps[begin].bottom < borderBottom - nearBorder))
    ++begin;
  ASSERT_LT(begin, steps.size()) << "no view over the map";
  // The view a step's line carries was drawn in the frame before it, so it shows the body
  // where the line before left it.
  for (size_t i = begin > 0 ? begin - 1 : 0; i + 1 < steps.size(); ++i) {
    const Step& p = steps[i];
    const Step& v = steps[i + 1];
    // A soft respawn puts the player back: the steps around that jump are the return.
    const auto jumped = [&](size_t k) {
      return k + 1 < steps.size() && std::hypot(steps[k + 1].x - steps[k].x, steps[k + 1].y - steps[k].y) > 3.0;
    };
    if (jumped(i) || (i > 0 && jumped(i - 1))) continue;
    const bool atLeft = v.left <= borderLeft + nearBorder, atRight = v.right >= borderRight - nearBorder;
    const bool atBottom = v.bottom <= borderBottom + nearBorder, atTop = v.top >= borderTop - nearBorder;
    std::string what;
    if (!atLeft && p.x - halfW < v.left + margin - slack) what = "within the margin of the left edge";
    if (!atRight && p.x + halfW > v.right - margin + slack) what = "within the margin of the right edge";
    if (!atBottom && p.y - halfH < v.bottom - slack) what = "below the view";
    if (!atTop && p.y + halfH > v.top + slack) what = "above the view";
    if (what.empty()) continue;
    if (failures++ == 0) {
      std::ostringstream s;
      s << "at t=" << p.t << " the player at (" << p.x << ", " << p.y << ") is " << what << " [" << v.left << ", "
        << v.bottom << ", " << v.right << ", " << v.top << "]";
      first = s.str();
    }
  }
  EXPECT_EQ(failures, 0) << "level " << level << ": " << failures << " of " << steps.size()
                         << " steps out of frame; first " << first;
}

INSTANTIATE_TEST_SUITE_P(WinningRuns, CameraFraming, ::testing::Values(10, 12, 37, 88, 100),
                         [](const ::testing::TestParamInfo<int>& info) { return "level_" + std::to_string(info.param); });

}  // namespace
