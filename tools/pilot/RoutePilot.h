#pragma once
// The route pilot: plays the checker's main path move by move, closed-loop. Each move has a
// ground part (walk to the take-off point, wait for a platform, line up with a ladder) and an
// air part that steers the body to the move's landing cell with the air jump and wall jumps
// as it needs them; a landing elsewhere picks up the route again where that cell is on it.
// Enemies close in front are fought on the way. With QM_PILOT_DEBUG naming a file, the pilot
// writes its jumps and rides there as it plays.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/pilot/Grid.h"
#include "tools/pilot/Pilot.h"

namespace pilot {

// The timings of one move that a new attempt varies.
struct MoveParams {
  float takeoff = 0.3f;     // where the jump leaves, from the standing cell's centre toward the move
  float airJumpAt = 0.0f;   // the air jump when the rise speed has fallen to this
  float wallJumpAt = 1.0f;  // a wall jump when the rise speed has fallen to this
  float wait = 0.0f;        // seconds to stand before the move starts
  float dashLead = 2.6f;    // the dash starts this far before the take-off point
  // Below 0.5 enemies in the way are jumped over (struck in passing above 0.25); above it they
  // are fought, with the attacks beyond the first from 0.6.
  float fight = 0.2f;
  static MoveParams Random(std::mt19937_64& rng);
};

class RoutePilot : public Driver {
 public:
  RoutePilot(const Grid& grid, const std::vector<MoveParams>& params, int attempt);
  Keys Decide(const View& view) override;
  bool GaveUp() const override { return gaveUp_; }

  // The move under way (the route's length once all are done).
  int MoveIndex() const { return index_; }
  // Why the run stopped, or what went on when it did: the move and what was happening.
  std::string Failure() const;

 private:
  enum class Phase { Ground, Air, Ladder, Ride };
  const tools::Move& Current() const { return grid_.route.moves[static_cast<size_t>(index_)]; }
  const MoveParams& Params() const { return params_[static_cast<size_t>(index_)]; }
  bool Reached(const tools::Move& m, const View& v) const;
  void StartMove(int index, const View& v);
  void Fail(const std::string& why);
  // Finds where on the route the body stands after landing off the path; -1 when it is not on it.
  int RouteIndexAt(const View& v) const;

  void GroundJump(const View& v, Keys& k, const tools::Move& m);
  void Air(const View& v, Keys& k, const tools::Move& m);
  void LadderMove(const View& v, Keys& k, const tools::Move& m);
  void RideMove(const View& v, Keys& k, const tools::Move& m);
  int RideWaitX(const tools::Move& m, const View& v) const;
  void Fight(const View& v, Keys& k);
  // A new press of the jump button, unless one went down a moment ago: the body may not have
  // left the ground yet (a frame need not hold a physics step), and letting go to press again
  // would cut that jump short.
  void PressJump() {
    if (jumpHold_ && lastTime_ - pressedAt_ < 0.12) return;
    pressPending_ = true;
    DebugPress();
  }
  void DebugPress() const;

  const Grid& grid_;
  const std::vector<MoveParams>& params_;
  int attempt_ = 0;
  int index_ = 0;
  Phase phase_ = Phase::Ground;
  double moveStart_ = -1.0;
  double waitUntil_ = 0.0;
  double lastProgressAt_ = 0.0;
  float bestDistance_ = 1e9f;
  double lastWallJump_ = -10.0;
  double airSince_ = 0.0;  // the last time the body stood
  int wallSide_ = 0;
  int hazardAim_ = -1, hazardY_ = 0;  // a jump over spikes: the first safe cell past them
  bool airJumped_ = false;
  bool airDashed_ = false;
  bool jumped_ = false;
  bool downPressed_ = false;
  bool dashStarted_ = false;
  bool boarded_ = false;  // the ride's platform was stood on
  int groundTries_ = 0;
  double fightTime_ = 0.0;
  double lastTime_ = 0.0;
  // The jump button: held, and a new press waiting for a frame with the button up.
  bool jumpHold_ = false;
  bool pressPending_ = false;
  bool lastJumpOut_ = false;
  double pressedAt_ = -10.0;
  bool gaveUp_ = false;
  std::string failure_;
  View last_;
};

}  // namespace pilot
