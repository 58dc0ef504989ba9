#pragma once
// What the player can do, in map cells, from the movement the game is tuned with: the level's
// physics settings and the player's character as content builds them, measured by running the
// real movement headless (tools/feel). A move the checker trusts stays inside `margin` of the
// measured reach, so a player, and a pilot steering by feedback, makes it every time.
//
//   const tools::Reach& r = tools::MeasuredReach();
//   r.Trusted(tools::MoveKind::RunJump, 0, 5)   // a five-cell gap at one height
#include "tools/mapcheck/MapCheck.h"

namespace feel {
struct Figures;
}

namespace tools {

enum class MoveKind;

struct Reach {
  // The measured figures, in world units (one cell is one unit) and seconds.
  float apex = 0.0f;          // rise of the feet with one full jump
  float apexTime = 0.0f;
  float airApex = 0.0f;       // with the air jump at the top of the first
  float runSpeed = 0.0f;
  float dashDistance = 0.0f;
  float wallJumpRise = 0.0f;  // a jump off a wall rises as high as this
  float ladderJumpRise = 0.0f;
  float padRise = 0.0f;       // a jump pad sends the feet this high
  // The widest gap a full run and one jump crosses, as measured; the arc's shape is fitted to
  // the measured apex and its time, and this anchors its width.
  int runJumpGap = 0;
  float margin = 0.85f;       // the share of the measured reach a trusted move may use

  // Whole cells up that a move is trusted to climb (the landing floor above the take-off floor).
  int JumpRise() const;
  int AirJumpRise() const;
  int LadderJumpRise() const;
  int PadRise() const;
  // Measured width of gap (units) crossed by a move that lands `rise` cells higher (negative:
  // lower); 0 when the move cannot reach that height. Walk-offs (Fall), run jumps, air jumps,
  // dash jumps and air dashes.
  float Across(MoveKind kind, int rise) const;
  // How much of the measured reach a move of `gap` cells across and `rise` cells up uses
  // (the larger of the two shares); above `margin` the move is not trusted.
  float Use(MoveKind kind, int rise, int gap) const;
  bool Trusted(MoveKind kind, int rise, int gap) const { return Use(kind, rise, gap) <= margin; }
  // The widest gap any move may span, for the search's window; the air dash (which only a
  // power-up gives) reaches further.
  int MaxGap() const;
  int AirDashGap() const;
};

// The reach of the game's own player, measured once per process.
const Reach& MeasuredReach();
// The reach that a set of measured figures gives.
Reach ReachFromFigures(const feel::Figures& figures, float ladderJumpRise);

// Whether the dash is open on `level` (a player there has completed the level before it):
// the game's skill-unlock table decides. Level 0 stands for any level: every skill is open.
bool DashOpenOn(int level);

}  // namespace tools
