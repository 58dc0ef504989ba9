#pragma once
// The player's feel, measured: the level scene's physics settings and the player's character
// as content builds them, run headless on small maps made of ground boxes, with the movement
// commands the player controller gives. Every figure comes from the per-step trace of such a
// run, not from the formulas, so it shows what a player gets (the step size, the skin, the
// ground check and the stagger included).
//
//   feel::Figures f = feel::Measure();
//   std::cout << feel::Report(f);
#include <string>
#include <vector>

namespace feel {

struct Figures {
  // The authored values the runs used.
  float gravity = 0.0f;
  float airFriction = 0.0f;
  float bodyHeight = 0.0f;
  float maxSpeed = 0.0f;
  float takeOffSpeed = 0.0f;  // the first step's rise speed of a full jump

  // A full jump from flat ground, the button held.
  float apex = 0.0f;         // feet above the ground at the top
  float apexTime = 0.0f;     // seconds from the press to the top
  float fallTime = 0.0f;     // seconds from the top back to the ground
  float shortApex = 0.0f;    // the same jump released at once
  // A full jump with the air jump at its top.
  float airApex = 0.0f;
  float airApexTime = 0.0f;  // from the first press
  // Falling from rest with nothing below: the speed after six seconds, and how long the fall
  // takes to reach nine tenths of it.
  float terminalFall = 0.0f;
  float terminalTime = 0.0f;
  // Running on flat ground: the top speed, the time from standstill to it, and the stop.
  float runSpeed = 0.0f;
  float runUpTime = 0.0f;
  float stopDistance = 0.0f;
  // A dash from standing on flat ground: how far the body goes until it stands still again,
  // and how long the dash and its stagger hold the controls.
  float dashDistance = 0.0f;
  float dashTime = 0.0f;
  // A jump off a wall with no input: how far out and up the top of the arc is, and how far out
  // the body is when it is back at the height it left from.
  float wallJumpOut = 0.0f;
  float wallJumpRise = 0.0f;
  float wallJumpReach = 0.0f;
  // The widest gap of whole cells between two floors at one height that each move crosses from
  // a full run, jumping at the last moment: a full jump, a full jump with the air jump at its
  // top, and a dash into a jump at the dash's end (the best of the dash's starting points).
  int gapRunJump = 0;
  int gapAirJump = 0;
  int gapDashJump = 0;
  // The highest step of whole cells a standing jump with the air jump lands on.
  int stepAirJump = 0;
  // How high a jump pad walked onto sends the feet, and how far out from the player a crate
  // thrown standing still comes to rest.
  float jumpPadRise = 0.0f;
  float throwDistance = 0.0f;
};

// Runs every measurement.
Figures Measure();

// A figure, the range it is tuned for, and whether the measurement lies in it.
struct Target {
  std::string name;
  std::string unit;
  float measured = 0.0f;
  float low = 0.0f;
  float high = 0.0f;
  int decimals = 2;
  bool Met() const { return measured >= low && measured <= high; }
};

// The figures with the feel they are tuned for: a quick rise, a short hang, a fall that goes
// faster than the take-off and no floating, a snappy run and a short, decisive dash.
std::vector<Target> Targets(const Figures& f);

// The report the tool prints and the README's "Feel" section holds: the values used and one
// table row per target.
std::string Report(const Figures& f);

}  // namespace feel
