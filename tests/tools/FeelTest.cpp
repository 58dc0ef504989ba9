// The player's feel as the game's authored values give it, measured by the feel tool's runs:
// every figure within the range it is tuned for, the README stating the tool's own report,
// and the moves reaching at least what the map checker trusts a player to do.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/feel/Feel.h"
#include "tools/mapcheck/Reach.h"
#include "tools/mapcheck/Route.h"

namespace {

const feel::Figures& Measured() {
  static const feel::Figures figures = feel::Measure();
  return figures;
}

TEST(Feel, EveryFigureMeetsItsTarget) {
  for (const feel::Target& t : feel::Targets(Measured()))
    EXPECT_TRUE(t.Met()) << t.name << ": " << t.measured << " " << t.unit << ", tuned for " << t.low << " to " << t.high;
}

TEST(Feel, TheReadmeStatesTheToolsReport) {
  std::ifstream in(std::string(QM_SOURCE_ASSETS) + "/../README.md");
  ASSERT_TRUE(in) << "README.md not found";
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(feel::Report(Measured())), std::string::npos)
      << "README's Feel section differs from what qm_feel prints now:\n"
      << feel::Report(Measured());
}

TEST(Feel, TheMovesReachFurtherThanTheMapCheckerTrusts) {
  // The checker's reach is the measured one with a margin: every move it trusts is short of
  // what the moves do here.
  const tools::Reach& r = tools::MeasuredReach();
  const feel::Figures& f = Measured();
  EXPECT_LT(r.AirJumpRise(), f.stepAirJump);
  EXPECT_LT(r.JumpRise(), f.apex);
  EXPECT_FALSE(r.Trusted(tools::MoveKind::RunJump, 0, f.gapRunJump));
  EXPECT_FALSE(r.Trusted(tools::MoveKind::AirJump, 0, f.gapAirJump));
  EXPECT_FALSE(r.Trusted(tools::MoveKind::DashJump, 0, f.gapDashJump));
  EXPECT_TRUE(r.Trusted(tools::MoveKind::RunJump, 0, f.gapRunJump - 1));
}

}  // namespace
