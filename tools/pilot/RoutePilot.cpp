#include "tools/pilot/RoutePilot.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace pilot {

using tools::MoveKind;

namespace {

int Sign(float v, float deadband = 0.0f) { return v > deadband ? 1 : v < -deadband ? -1 : 0; }

int DirOf(const tools::Move& m) { return m.dir != 0 ? m.dir : Sign(static_cast<float>(m.to.x - m.from.x)); }

// A line of the pilot's own log: the file QM_PILOT_DEBUG names, when it is set (the run's
// output is the game's, so the pilot writes beside it).
void Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Debug(const char* format, ...) {
  const char* path = std::getenv("QM_PILOT_DEBUG");
  FILE* f = path ? std::fopen(path, "a") : nullptr;
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fclose(f);
}

std::string CellText(tools::Cell c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

float Uniform(std::mt19937_64& rng, float a, float b) {
  return a + (b - a) * static_cast<float>(static_cast<double>(rng() >> 11) * 0x1.0p-53);
}

}  // namespace

MoveParams MoveParams::Random(std::mt19937_64& rng) {
  MoveParams p;
  p.takeoff = Uniform(rng, -0.35f, 0.45f);
  p.airJumpAt = Uniform(rng, -4.0f, 3.0f);
  p.wallJumpAt = Uniform(rng, -3.0f, 3.0f);
  // Mostly no wait; now and then one long enough for a platform or an enemy to come round.
  const float w = Uniform(rng, 0.0f, 1.0f);
  p.wait = w < 0.6f ? 0.0f : Uniform(rng, 0.2f, 3.0f);
  p.dashLead = Uniform(rng, 1.6f, 3.4f);
  p.fight = Uniform(rng, 0.0f, 1.0f);
  return p;
}

void RoutePilot::DebugPress() const {
  if (index_ >= static_cast<int>(grid_.route.moves.size())) return;
  Debug("t %.2f jump on move %d (%s) at (%.2f, %.2f) phase %d\n", lastTime_, index_ + 1, tools::MoveName(Current().kind),
        last_.pos.x, last_.feet.y, static_cast<int>(phase_));
}

RoutePilot::RoutePilot(const Grid& grid, const std::vector<MoveParams>& params, int attempt)
    : grid_(grid), params_(params), attempt_(attempt) {}

std::string RoutePilot::Failure() const {
  const auto& moves = grid_.route.moves;
  std::string where;
  if (index_ < static_cast<int>(moves.size())) {
    const tools::Move& m = Current();
    where = "move " + std::to_string(index_ + 1) + "/" + std::to_string(moves.size()) + " (" +
            tools::MoveName(m.kind) + " from " + CellText(m.from) + " to " + CellText(m.to) + ")";
  } else {
    where = "after the last move";
  }
  char at[96];
  std::snprintf(at, sizeof at, ", player at (%.1f, %.1f)", last_.pos.x, last_.feet.y);
  return where + (failure_.empty() ? "" : ": " + failure_) + at;
}

void RoutePilot::Fail(const std::string& why) {
  if (gaveUp_) return;
  gaveUp_ = true;
  failure_ = why;
}

bool RoutePilot::Reached(const tools::Move& m, const View& v) const {
  if (m.kind == MoveKind::Ladder) {
    if (std::fabs(v.pos.x - static_cast<float>(m.to.x)) >= 0.5f) return false;
    // Along the ladder: at or past the cell; off it: standing on the landing.
    if (v.onLadder && grid_.Ladder(m.to.x, m.to.y)) return m.to.y >= m.from.y ? v.cellY >= m.to.y : v.cellY <= m.to.y;
    return v.grounded && v.cellY == m.to.y;
  }
  const bool near = std::fabs(v.pos.x - static_cast<float>(m.to.x)) < 0.5f;
  // A walk is done on reaching the cell, feet down or not (it may end on a jump pad, which
  // throws the body up at once).
  if (m.kind == MoveKind::Walk || m.kind == MoveKind::Switch) {
    // A walk onto the place of a platform that is away ends on the floor before it: the ride
    // waits there.
    const size_t next = static_cast<size_t>(index_) + 1;
    const auto& moves = grid_.route.moves;
    if (next < moves.size() && moves[next].kind == MoveKind::Ride && moves[next].from == m.to &&
        !grid_.Solid(m.to.x, m.to.y - 1) && m.from.y == m.to.y)
      return std::fabs(v.pos.x - static_cast<float>(m.from.x)) < 0.5f;
    return near && std::abs(v.cellY - m.to.y) <= 1;
  }
  // So is any move onto a jump pad, which throws the body on before it stands.
  if (grid_.Pad(m.to.x, m.to.y) || grid_.Pad(m.to.x, m.to.y - 1)) return near && std::abs(v.cellY - m.to.y) <= 1;
  // A move may end on a ladder: the next one climbs it.
  if (v.onLadder && grid_.Ladder(m.to.x, m.to.y)) return near && std::abs(v.cellY - m.to.y) <= 1;
  return v.grounded && near && v.cellY == m.to.y;
}

void RoutePilot::StartMove(int index, const View& v) {
  index_ = index;
  phase_ = Phase::Ground;
  moveStart_ = v.time;
  lastProgressAt_ = v.time;
  bestDistance_ = 1e9f;
  airJumped_ = false;
  airDashed_ = false;
  jumped_ = false;
  downPressed_ = false;
  boarded_ = false;
  groundTries_ = 0;
  fightTime_ = 0.0;
  if (index_ < static_cast<int>(grid_.route.moves.size())) waitUntil_ = v.time + Params().wait;
}

int RoutePilot::RouteIndexAt(const View& v) const {
  const auto& moves = grid_.route.moves;
  int best = -1;
  for (int j = 0; j < static_cast<int>(moves.size()); ++j) {
    const tools::Cell f = moves[static_cast<size_t>(j)].from;
    if (f.x != v.cellX || std::abs(f.y - v.cellY) > 0) continue;
    // The first place at or after the move under way, else the last one before it.
    if (j >= index_) return j;
    best = j;
  }
  return best;
}

Keys RoutePilot::Decide(const View& v) {
  Keys k;
  const auto& moves = grid_.route.moves;
  const double dt = lastTime_ > 0.0 ? v.time - lastTime_ : 0.0;
  lastTime_ = v.time;
  last_ = v;
  if (moveStart_ < 0.0) StartMove(0, v);
  if (v.immobile) {
    // A soft respawn is under way: the body comes back at a checkpoint, and the route is picked
    // up from there.
    phase_ = Phase::Ground;
    jumpHold_ = pressPending_ = false;
    moveStart_ = v.time;
    return k;
  }
  while (index_ < static_cast<int>(moves.size()) && Reached(Current(), v)) StartMove(index_ + 1, v);
  if (index_ >= static_cast<int>(moves.size())) {
    // The cage is at hand: keep going the way the last move went.
    k.x = moves.empty() ? 1 : std::max(-1, std::min(1, DirOf(moves.back()) == 0 ? 1 : DirOf(moves.back())));
    Fight(v, k);
    k.jump = false;
    return k;
  }
  const tools::Move& m = Current();
  const float dx = static_cast<float>(m.to.x) - v.pos.x;
  const float dist = std::fabs(dx) + std::fabs(static_cast<float>(m.to.y) - v.cellY);
  if (dist < bestDistance_ - 0.25f) {
    bestDistance_ = dist;
    lastProgressAt_ = v.time;
  }

  // Landed away from the path: pick the route up where the body stands.
  if (v.grounded && phase_ == Phase::Air && v.speed.y <= 0.01f) {
    phase_ = Phase::Ground;
    hazardAim_ = -1;
    airJumped_ = jumped_ = false;
    if (v.cellX != m.from.x || v.cellY != m.from.y) {
      const int j = RouteIndexAt(v);
      if (j >= 0 && j != index_) {
        StartMove(j, v);
        return Decide(v);
      }
    }
    ++groundTries_;
  }
  if (v.grounded) airSince_ = v.time;
  if (v.onLadder && m.kind == MoveKind::Ladder) phase_ = Phase::Ladder;

  const double limit = 10.0 + 0.6 * std::fabs(static_cast<float>(m.to.x - m.from.x)) +
                       0.6 * std::abs(m.to.y - m.from.y) + Params().wait + (m.kind == MoveKind::Ride ? 30.0 : 0.0);
  if (v.time - moveStart_ - fightTime_ > limit) Fail("no landing on " + CellText(m.to) + " in time");
  if (v.time - lastProgressAt_ - fightTime_ > 6.0 + (m.kind == MoveKind::Ride ? 30.0 : 0.0))
    Fail("no nearer to " + CellText(m.to) + " for 6 s");
  if (groundTries_ > 4) Fail("took off and landed back " + std::to_string(groundTries_) + " times");

  const int d = DirOf(m);
  const bool waiting = v.time < waitUntil_ && v.grounded && phase_ == Phase::Ground;
  if (waiting) {
    // Stand still: a moving platform or an enemy comes round.
  } else if (m.kind == MoveKind::Ladder) {
    LadderMove(v, k, m);
  } else if (m.kind == MoveKind::Ride) {
    RideMove(v, k, m);
  } else if (v.onLadder) {
    // On a ladder the route does not climb: up or down to the landing's height, then off.
    k.y = Sign(static_cast<float>(m.to.y) - 0.5f - v.feet.y, 0.1f);
    k.x = k.y == 0 ? Sign(dx, 0.1f) : 0;
    if (k.y == 0 && v.time - lastProgressAt_ > 0.8) PressJump();
  } else if (!v.grounded || phase_ == Phase::Air) {
    if (!v.grounded) phase_ = Phase::Air;
    Air(v, k, m);
  } else {
    switch (m.kind) {
      case MoveKind::Walk:
      case MoveKind::Switch: {
        k.x = Sign(dx, 0.1f) != 0 ? Sign(dx, 0.1f) : d;
        // Something in the way that the route walks over (a barrel, a step): hop it.
        if ((k.x > 0 ? v.wallRight : k.x < 0 ? v.wallLeft : false) && v.time - moveStart_ > 0.25) PressJump();
        // Spikes or a hazard on the walk: over them in one jump, aimed past their far end.
        const int way = k.x != 0 ? k.x : d;
        const float front = v.pos.x + static_cast<float>(way) * (0.5f + Params().takeoff * 0.5f);
        const int ahead = static_cast<int>(std::lround(front)) + way;
        if (way != 0 && (grid_.Hurts(ahead, v.cellY) || grid_.Hurts(static_cast<int>(std::lround(front)), v.cellY))) {
          int end = static_cast<int>(std::lround(front));
          while (end - v.cellX < 12 && end - v.cellX > -12 && (grid_.Hurts(end, v.cellY) || grid_.Hurts(end + way, v.cellY)))
            end += way;
          hazardAim_ = end + way;
          hazardY_ = v.cellY;
          PressJump();
        }
        break;
      }
      case MoveKind::Fall:
        k.x = d != 0 ? d : Sign(dx, 0.1f);
        break;
      case MoveKind::DropThrough:
        // Down first, the jump in the next frame: the jump reads the held direction.
        k.y = -1;
        if (downPressed_) PressJump();
        downPressed_ = true;
        break;
      case MoveKind::JumpPad: {
        // Onto the pad first: the throw's landing may lie back the way the walk came.
        const int toPad = Sign(static_cast<float>(m.from.x) - v.pos.x, 0.12f);
        k.x = toPad != 0 ? toPad : Sign(dx, 0.12f) != 0 ? Sign(dx, 0.12f) : d;
        if (v.time - moveStart_ > 1.5 && std::fabs(v.pos.x - m.from.x) < 0.6f) PressJump();
        break;
      }
      default:
        GroundJump(v, k, m);
        break;
    }
  }

  Fight(v, k);
  if (m.kind == MoveKind::Ride) {
    Debug("t %.2f ride at (%.2f, %.2f) grounded %d x %d phase %d\n", v.time, v.pos.x, v.feet.y, v.grounded, k.x,
          static_cast<int>(phase_));
    for (const View::Platform& p : v.platforms)
      if (std::fabs(p.centre.x - v.pos.x) < 15.0f)
        Debug("   platform (%.2f, %.2f) size (%.2f, %.2f) speed (%.2f, %.2f)%s\n", p.centre.x, p.centre.y, p.size.x,
              p.size.y, p.speed.x, p.speed.y, p.crumbled ? " crumbled" : "");
  }
  if (dt > 0.0 && !v.enemies.empty()) {
    for (const View::Enemy& e : v.enemies)
      if (std::fabs(e.pos.x - v.pos.x) < 2.5f && std::fabs(e.pos.y - v.pos.y) < 2.0f) {
        fightTime_ += dt;
        break;
      }
  }

  // The jump button: a new press needs a frame with the button up first.
  if (pressPending_) {
    if (lastJumpOut_) {
      k.jump = false;
    } else {
      k.jump = true;
      pressPending_ = false;
      jumpHold_ = true;
      jumped_ = true;
      pressedAt_ = v.time;
    }
  } else {
    if (jumpHold_ && !v.grounded && v.speed.y < 0.0f) jumpHold_ = false;
    if (jumpHold_ && v.grounded && v.time - pressedAt_ > 0.15) jumpHold_ = false;
    k.jump = jumpHold_;
  }
  lastJumpOut_ = k.jump;
  return k;
}

void RoutePilot::GroundJump(const View& v, Keys& k, const tools::Move& m) {
  const int d = DirOf(m);
  const MoveParams& p = Params();
  const bool stepUp = std::abs(m.to.x - m.from.x) <= 1 && m.to.y > m.from.y;
  const float takeoffX = static_cast<float>(m.from.x) + static_cast<float>(d) * (stepUp ? 0.0f : p.takeoff);
  const float ahead = (takeoffX - v.pos.x) * static_cast<float>(d == 0 ? 1 : d);
  if (m.kind == MoveKind::WallJump && d == 0) {
    // Straight up a shaft: jump from where the body stands.
    PressJump();
    return;
  }
  if (m.kind == MoveKind::DashJump && v.dashOpen) {
    k.x = d;
    if (v.dashing) return;  // the jump waits for the dash's end
    if (jumped_) return;
    if (ahead > p.dashLead && ahead > 0.08f) return;  // run up to where the dash starts
    if (v.dashReady && !dashStarted_) {
      k.dash = true;
      dashStarted_ = true;
      return;
    }
    PressJump();
    dashStarted_ = false;
    return;
  }
  const bool blocked = d > 0 ? v.wallRight : d < 0 ? v.wallLeft : false;
  if (std::fabs(v.pos.x - takeoffX) > 0.08f && ahead > 0.08f && !blocked) {
    k.x = d;
    return;
  }
  if (ahead < -1.2f && d != 0) {
    // Well past the take-off point (landed beyond it): go back to it.
    k.x = -d;
    return;
  }
  k.x = d;
  PressJump();
}

void RoutePilot::Air(const View& v, Keys& k, const tools::Move& m) {
  const MoveParams& p = Params();
  // Off the ground on a walk (a hop over an enemy or a barrel): on along the walk, not back to
  // its next cell; the landing picks the route up.
  tools::Cell aim = m.to;
  if (m.kind == MoveKind::Walk || m.kind == MoveKind::Switch) {
    const auto& moves = grid_.route.moves;
    for (size_t j = static_cast<size_t>(index_) + 1; j < moves.size() && j < static_cast<size_t>(index_) + 5; ++j) {
      if (moves[j].kind != MoveKind::Walk || moves[j].dir != m.dir) break;
      aim = moves[j].to;
    }
  }
  // A jump over spikes: past them first.
  if (hazardAim_ >= 0) {
    const int way = Sign(static_cast<float>(hazardAim_) - v.pos.x, 0.2f);
    if (way != 0) {
      k.x = way;
      if (v.speed.y < 0.0f && !airJumped_ && v.extraJumps > 0 && v.feet.y < static_cast<float>(hazardY_) - 0.2f) {
        PressJump();
        airJumped_ = true;
      }
      return;
    }
    hazardAim_ = -1;
  }
  const float dx = static_cast<float>(aim.x) - v.pos.x;
  const float floorTop = static_cast<float>(aim.y) - 0.5f;  // the landing floor's top
  const bool below = v.feet.y < floorTop + 0.05f;
  const bool onWall = v.wallLeft || v.wallRight;
  const bool downward = m.kind == MoveKind::Fall || m.kind == MoveKind::DropThrough || m.kind == MoveKind::JumpPad;

  // A wall jump: against a wall, below the landing, the rise spent down to the move's figure.
  if (onWall && below && v.speed.y <= p.wallJumpAt && v.time - lastWallJump_ > 0.15 &&
      (m.kind == MoveKind::WallJump || v.speed.y < 0.0f)) {
    PressJump();
    lastWallJump_ = v.time;
    wallSide_ = v.wallLeft ? -1 : 1;
    airJumped_ = false;
  }
  // The air jump: at its figure on the moves that ask for it, or to save a jump that falls short.
  const bool asked = m.kind == MoveKind::AirJump || m.kind == MoveKind::DashJump || m.kind == MoveKind::AirDash;
  // (Not in the first moments off an edge: a walk that steps off a floor is not a jump gone short.)
  const bool short_ = v.speed.y < 0.0f && below && std::fabs(dx) > 0.4f && !downward && !v.grounded &&
                      v.time - airSince_ > 0.15;
  if (!airJumped_ && v.extraJumps > 0 && !onWall && v.speed.y <= p.airJumpAt && (asked || short_) &&
      (jumped_ || m.kind == MoveKind::AirJump || short_)) {
    PressJump();
    airJumped_ = true;
  }

  // An air dash: after the air jump, at the top of its rise, the dash toward the landing.
  if (m.kind == MoveKind::AirDash && airJumped_ && !airDashed_ && v.speed.y <= 0.0f && v.dashReady && !v.dashing &&
      below) {
    k.dash = true;
    airDashed_ = true;
  }
  // Steering: to the landing cell; while climbing by wall jumps, to the next wall.
  if (m.kind == MoveKind::WallJump && below && v.time - lastWallJump_ < 1.0 && wallSide_ != 0) {
    bool shaft = false;
    for (int s = 1; s <= 3 && !shaft; ++s)
      shaft = grid_.Solid(v.cellX - wallSide_ * s, v.cellY) || grid_.Solid(v.cellX - wallSide_ * s, v.cellY + 1);
    k.x = shaft ? -wallSide_ : wallSide_;
    // Above the wall's top the landing is in reach: go for it.
    if (!grid_.Solid(v.cellX + wallSide_, v.cellY) && !grid_.Solid(v.cellX + wallSide_, v.cellY - 1))
      k.x = Sign(dx, 0.12f);
  } else {
    k.x = Sign(dx, 0.12f);
  }
  // A landing on top of an overhang: not in under it, where the rise ends against its underside.
  // A column is "under" when its cells at the body's feet are open but ground hangs over them
  // below the landing's height (a wall face ahead is no such thing: the body slides up it).
  if (below && k.x != 0 && aim.y > v.cellY) {
    const float head = v.feet.y + 2.0f * (v.pos.y - v.feet.y);  // the body's top
    const int headRow = static_cast<int>(std::floor(head + 0.5f));
    auto under = [&](int x) {
      if (grid_.Solid(x, v.cellY)) return false;
      for (int y = std::max(headRow, v.cellY + 1); y <= aim.y - 1; ++y)
        if (grid_.Solid(x, y)) return true;
      return false;
    };
    const int own = static_cast<int>(std::lround(v.pos.x));
    const int lead = static_cast<int>(std::lround(v.pos.x + static_cast<float>(k.x) * 0.45f));
    if (under(own) && !grid_.Solid(own - k.x, v.cellY)) {
      k.x = -k.x;  // already under it: back out to the open side
    } else if (lead != own && under(lead)) {
      k.x = 0;  // rise clear of it first
    }
  }
  // A move onto a ladder takes hold of it on the way.
  if (grid_.Ladder(m.to.x, m.to.y) && v.ladderHere && std::fabs(dx) < 0.45f) k.y = 1;
}

void RoutePilot::LadderMove(const View& v, Keys& k, const tools::Move& m) {
  const int lowY = std::min(m.from.y, m.to.y) - 1, highY = std::max(m.from.y, m.to.y);
  int column = m.from.x;
  for (int c : {m.from.x, m.to.x, m.from.x + DirOf(m), m.from.x - 1, m.from.x + 1}) {
    bool ladder = false;
    for (int y = lowY; y <= highY && !ladder; ++y) ladder = grid_.Ladder(c, y);
    if (ladder) {
      column = c;
      break;
    }
  }
  const bool up = m.to.y > m.from.y;
  if (!v.onLadder) {
    if (phase_ == Phase::Ladder && v.cellY == m.to.y) {
      k.x = Sign(static_cast<float>(m.to.x) - v.pos.x, 0.1f);
      return;
    }
    const float off = static_cast<float>(column) - v.pos.x;
    if (std::fabs(off) > 0.2f) {
      k.x = Sign(off);
      return;
    }
    k.y = up ? 1 : -1;
    return;
  }
  phase_ = Phase::Ladder;
  const float floorTop = static_cast<float>(m.to.y) - 0.5f;
  if (up ? v.feet.y < floorTop + 0.1f : v.cellY > m.to.y) {
    k.y = up ? 1 : -1;
  } else {
    k.y = up ? 1 : 0;
    k.x = Sign(static_cast<float>(m.to.x) - v.pos.x, 0.1f);
    // Stuck at the top beside the landing: jump off the ladder toward it.
    if (k.x != 0 && v.time - lastProgressAt_ > 0.8) PressJump();
  }
}

void RoutePilot::RideMove(const View& v, Keys& k, const tools::Move& m) {
  const float dx = static_cast<float>(m.to.x) - v.pos.x;
  const float landing = static_cast<float>(m.to.y) - 0.5f;  // the landing floor's top
  const float dy = landing - v.feet.y;
  const int wait = RideWaitX(m, v);
  if (!v.grounded) {
    if (phase_ != Phase::Ride && phase_ != Phase::Air && !boarded_) {
      // Stepped off the floor before the platform came: back onto it.
      k.x = Sign(static_cast<float>(wait) - v.pos.x, 0.1f);
      if (v.speed.y < 0.0f && v.extraJumps > 0 && v.feet.y < static_cast<float>(m.from.y) - 0.6f) PressJump();
      return;
    }
    phase_ = Phase::Air;
    Air(v, k, m);
    return;
  }
  // The platform under the body, if any.
  const View::Platform* under = nullptr;
  for (const View::Platform& p : v.platforms) {
    const float top = p.centre.y + p.size.y * 0.5f;
    if (std::fabs(v.feet.y - top) < 0.15f && std::fabs(v.pos.x - p.centre.x) < p.size.x * 0.5f + 0.2f) under = &p;
  }
  if (under) {
    phase_ = Phase::Ride;
    boarded_ = true;
    const int toward = Sign(dx, 0.1f);
    // The platform's edge on the landing's side, and the landing floor's edge facing it.
    const float edge = under->centre.x + static_cast<float>(toward) * under->size.x * 0.5f;
    const float floorEdge = static_cast<float>(m.to.x) - static_cast<float>(toward) * 0.5f;
    const float between = (floorEdge - edge) * static_cast<float>(toward);
    const bool still = std::fabs(under->speed.x) + std::fabs(under->speed.y) < 0.05f;
    if ((static_cast<float>(wait) - v.pos.x) * static_cast<float>(toward) > 0.25f &&
        (under->centre.x - static_cast<float>(wait)) * static_cast<float>(toward) < 0.4f) {
      // Still on the platform before this ride (rides one after another): off it onto the
      // floor where this one is boarded once it stands there, else ride it out.
      k.x = still ? Sign(static_cast<float>(wait) - v.pos.x, 0.15f) : Sign(under->centre.x - v.pos.x, 0.3f);
      return;
    }
    if (std::fabs(dy) < 0.3f && between < 0.6f) {
      k.x = toward;  // alongside the landing: step across
    } else if (dy >= 0.3f && dy < 2.2f && std::fabs(dx) < 3.5f) {
      k.x = toward;  // the landing a little higher and in reach: jump across
      PressJump();
    } else if (dy <= -0.3f && std::fabs(dx) < 2.5f && still) {
      k.x = toward;  // the landing below: walk off toward it
    } else {
      k.x = Sign(under->centre.x - v.pos.x, 0.3f);  // ride it out over its middle
    }
    return;
  }
  // On the floor: board a platform that is alongside at about the floor's height.
  for (const View::Platform& p : v.platforms) {
    if (p.crumbled) continue;
    const float top = p.centre.y + p.size.y * 0.5f;
    const int toward = Sign(p.centre.x - v.pos.x);
    const float gap = (p.centre.x - static_cast<float>(toward) * p.size.x * 0.5f - v.pos.x) * static_cast<float>(toward);
    const float rise = top - v.feet.y;
    // Not the platform just left behind, on the side the ride does not go.
    const int onward = Sign(static_cast<float>(m.to.x) - v.pos.x, 0.5f);
    if (onward != 0 && toward != onward) continue;
    if (gap < 0.7f && rise > -1.2f && rise < 0.5f) {
      Debug("t %.2f board: platform (%.2f, %.2f) gap %.2f rise %.2f\n", v.time, p.centre.x, p.centre.y, gap, rise);
      k.x = toward;
      if (rise > 0.2f) PressJump();
      return;
    }
  }
  // None alongside yet: wait. An enemy at the waiting place's level within a few cells (an
  // archer shooting at a player who stands still) is gone for first, on the floor it stands on.
  phase_ = Phase::Ground;
  const MoveParams& params = index_ < static_cast<int>(params_.size()) ? Params() : params_.back();
  if (params.fight >= 0.3f) {
    // Flyers and hoverers over the floor count too: one that circles above a waiting player, or
    // shoots down at it from a little way off, is gone for and struck from below.
    const View::Enemy* target = nullptr;
    for (const View::Enemy& e : v.enemies) {
      const float ex = e.pos.x - v.pos.x, ey = e.pos.y - v.pos.y;
      const bool above = ey > 0.7f && ey < 3.6f && std::fabs(ex) < 7.0f;
      if (!above && (std::fabs(ey) > 1.2f || std::fabs(ex) > 9.0f || std::fabs(ex) < 1.2f)) continue;
      if (above && std::fabs(ex) < 0.4f) continue;  // already under it: the fight takes over
      const int step = ex > 0.0f ? 1 : -1;
      bool floor = true;  // solid ground all the way under the walk to it
      for (int x = static_cast<int>(std::lround(v.pos.x)); x != static_cast<int>(std::lround(e.pos.x)); x += step)
        floor = floor && grid_.Solid(x, m.from.y - 1);
      if (floor && (!target || std::fabs(ex) < std::fabs(target->pos.x - v.pos.x))) target = &e;
    }
    if (target) {
      k.x = target->pos.x > v.pos.x ? 1 : -1;
      return;
    }
  }
  k.x = Sign(static_cast<float>(wait) - v.pos.x, 0.15f);
}

int RoutePilot::RideWaitX(const tools::Move& m, const View& v) const {
  // At the start of the move, or, when the start is the platform's own place (no floor under
  // it), on the floor beside it.
  if (grid_.Solid(m.from.x, m.from.y - 1)) return m.from.x;
  const int back = v.pos.x < static_cast<float>(m.from.x) ? -1 : 1;
  for (int s : {back, -back})
    if (grid_.Solid(m.from.x + s, m.from.y - 1)) return m.from.x + s;
  return m.from.x;
}

void RoutePilot::Fight(const View& v, Keys& k) {
  const MoveParams& p = index_ < static_cast<int>(params_.size()) ? Params() : params_.back();
  const View::Enemy* nearest = nullptr;
  float best = 1e9f;
  for (const View::Enemy& e : v.enemies) {
    const float ex = e.pos.x - v.pos.x, ey = e.pos.y - v.pos.y;
    if (ey < -1.4f || ey > 3.6f || std::fabs(ex) > 2.2f || (ey > 2.2f && std::fabs(ex) > 1.2f)) continue;
    if (std::fabs(ex) < best) best = std::fabs(ex), nearest = &e;
  }
  if (!nearest) return;
  const float ex = nearest->pos.x - v.pos.x, ey = nearest->pos.y - v.pos.y;
  const bool facing = (ex >= 0.0f) == v.facingRight;
  if (ey > 0.7f) {
    // Overhead, where the cut in front passes under it: the blast all around when it is in
    // reach and open, else up to it (a jump, and the air jump, whose burst strikes too, when it
    // hovers higher) and the cut at its height.
    if (p.fight <= 0.25f || std::fabs(ex) > 1.4f) return;
    const bool blast = v.attackReady.size() > 1 && v.attackReady[1];
    const bool cut = !v.attackReady.empty() && v.attackReady[0];
    if (blast && ey < 1.7f) {
      k.attack = 2;
    } else if (v.grounded && (phase_ == Phase::Ground || phase_ == Phase::Ride) && (cut || blast)) {
      PressJump();
    } else if (!v.grounded && ey > 1.0f && v.speed.y < 1.0f && v.extraJumps > 0 && lastTime_ - pressedAt_ > 0.25) {
      PressJump();
    } else if (!v.grounded && cut && ey < 0.8f && facing) {
      k.attack = 1;
    }
    if (!v.grounded && !facing && std::fabs(ex) > 0.3f) k.x = ex > 0.0f ? 1 : -1;
    return;
  }
  // Ahead or behind along the way the pilot is going.
  const int way = k.x != 0 ? k.x : (v.facingRight ? 1 : -1);
  const float ahead = ex * static_cast<float>(way);
  if (p.fight < 0.5f) {
    // Over it rather than through it: a jump when it stands in the way on the ground.
    if (v.grounded && ahead > 0.2f && ahead < 1.2f + p.fight * 2.0f && phase_ == Phase::Ground) PressJump();
    if (!v.attackReady.empty() && v.attackReady[0] && facing && std::fabs(ex) > 0.6f && std::fabs(ex) < 1.6f &&
        p.fight > 0.25f)
      k.attack = 1;
    return;
  }
  if (ahead < 0.0f && std::fabs(ex) > 1.0f) return;  // behind and not at hand: leave it
  if (!facing && std::fabs(ex) > 0.3f && v.grounded) {
    k.x = ex > 0.0f ? 1 : -1;  // turn to it
    return;
  }
  // Stand and fight at arm's length; too close, the blow passes it by.
  if (v.grounded && phase_ == Phase::Ground) {
    if (std::fabs(ex) < 1.6f) k.x = 0;
    if (std::fabs(ex) < 0.55f && v.attackReady.size() > 0 && !v.attackReady[0]) PressJump();
  }
  // The stronger attacks first when they are open and the energy is there.
  const int order[] = {3, 2, 4};
  for (int a : order)
    if (p.fight > 0.6f && a - 1 < static_cast<int>(v.attackReady.size()) && v.attackReady[a - 1] &&
        (nearest->boss || p.fight > 0.8f)) {
      k.attack = a;
      return;
    }
  if (!v.attackReady.empty() && v.attackReady[0] && std::fabs(ex) < 1.8f) k.attack = 1;
}

}  // namespace pilot
