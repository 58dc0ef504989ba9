#include <gtest/gtest.h>

#include "../../game/player/PlayerFixture.h"
#include "engine/platform/WindowState.h"
#include "game/flow/LevelRunState.h"

namespace {

struct PauseOnFocusLossTest : playertest::PlayerScene {};

TEST_F(PauseOnFocusLossTest, LosingTheFocusPausesARunningLevelOnce) {
  playertest::PlayLevel(1, 1);
  Solid("Floor", {{-30, -2}, {30, 0}});
  Build();
  auto& window = engine::WindowState::Of(engine);
  window.ReportFocus(false);
  Frame();
  EXPECT_TRUE(hud.game->IsPaused());
  // Coming back leaves the pause to the player; the player resumes.
  window.ReportFocus(true);
  Frame();
  EXPECT_TRUE(hud.game->IsPaused());
  hud.game->Resume();
  Frame();
  EXPECT_FALSE(hud.game->IsPaused()) << "an old loss does not pause again";

  // A level that has ended is not paused: its end sequence runs on game time.
  game::LevelRunState::Of(engine).won = true;
  window.ReportFocus(false);
  Frame();
  EXPECT_FALSE(hud.game->IsPaused());
}

}  // namespace
