#include "tools/mapcheck/Reach.h"

#include <algorithm>
#include <cmath>

#include "content/player/PlayerBuilder.h"
#include "game/physics/CharacterData.h"
#include "tools/feel/Feel.h"
#include "tools/mapcheck/Route.h"

namespace tools {

namespace {

// The jump's arc, fitted to the measured apex and its time: the take-off speed and the
// gravity that give both. The rise is not damped, so this is the real arc of the way up; the
// fall gathers speed a little slower, which the measured gap width takes up below.
struct Arc {
  float v0 = 0.0f, g = 0.0f;
};
Arc ArcOf(const Reach& r) {
  if (r.apexTime <= 0.0f || r.apex <= 0.0f) return {};
  float v0 = 2.0f * r.apex / r.apexTime;
  return {v0, v0 / r.apexTime};
}

// Seconds from a jump's take-off until the feet are `h` units above it on the way down;
// negative when the arc never gets that high.
float TimeToLand(const Arc& a, float h) {
  if (a.g <= 0.0f) return -1.0f;
  float d = a.v0 * a.v0 - 2.0f * a.g * h;
  if (d < 0.0f) return -1.0f;
  return (a.v0 + std::sqrt(d)) / a.g;
}

int Floor(float v) { return static_cast<int>(std::floor(v + 1e-4f)); }

}  // namespace

int Reach::JumpRise() const { return Floor(margin * apex); }
int Reach::AirJumpRise() const { return Floor(margin * airApex); }
int Reach::LadderJumpRise() const { return Floor(margin * ladderJumpRise); }
int Reach::PadRise() const { return Floor(margin * padRise); }

float Reach::Across(MoveKind kind, int rise) const {
  Arc arc = ArcOf(*this);
  // What the body's own width and the edge add to the flight: the measured gap over the arc's.
  float edge = std::max(0.0f, static_cast<float>(runJumpGap) - runSpeed * TimeToLand(arc, 0.0f));
  auto run = [&](float h) {
    float t = TimeToLand(arc, h);
    return t < 0.0f ? 0.0f : runSpeed * t + edge;
  };
  switch (kind) {
    case MoveKind::Fall:
      return rise >= 0 ? 0.0f : runSpeed * std::sqrt(2.0f * static_cast<float>(-rise) / std::max(arc.g, 1.0f)) + edge;
    case MoveKind::StepJump:
    case MoveKind::RunJump: return static_cast<float>(rise) > apex ? 0.0f : run(static_cast<float>(rise));
    case MoveKind::AirJump: {
      if (static_cast<float>(rise) > airApex) return 0.0f;
      float t = TimeToLand(arc, static_cast<float>(rise) - apex);
      return t < 0.0f ? 0.0f : runSpeed * (apexTime + t) + edge;
    }
    case MoveKind::DashJump:
      return static_cast<float>(rise) > apex ? 0.0f : dashDistance + run(static_cast<float>(rise));
    case MoveKind::AirDash: {
      // The air jump's arc with the dash at its top, which carries the body level across its
      // length before the fall.
      float w = Across(MoveKind::AirJump, rise);
      return w <= 0.0f || dashDistance <= 0.0f ? 0.0f : w + dashDistance;
    }
    default: return 0.0f;
  }
}

float Reach::Use(MoveKind kind, int rise, int gap) const {
  float up = 0.0f;
  switch (kind) {
    case MoveKind::Fall: up = rise > 0 ? 2.0f : 0.0f; break;
    case MoveKind::StepJump:
    case MoveKind::RunJump:
    case MoveKind::DashJump: up = apex > 0.0f ? static_cast<float>(rise) / apex : 2.0f; break;
    case MoveKind::AirJump:
    case MoveKind::AirDash: up = airApex > 0.0f ? static_cast<float>(rise) / airApex : 2.0f; break;
    default: break;
  }
  float across = 0.0f;
  if (gap > 0) {
    float w = Across(kind, rise);
    across = w > 0.0f ? static_cast<float>(gap) / w : 2.0f;
  }
  return std::max({up, across, 0.0f});
}

int Reach::AirDashGap() const { return Floor(margin * Across(MoveKind::AirDash, 0)); }

int Reach::MaxGap() const {
  float widest = 0.0f;
  for (MoveKind k : {MoveKind::RunJump, MoveKind::AirJump, MoveKind::DashJump})
    widest = std::max(widest, Across(k, 0));
  return Floor(margin * widest);
}

Reach ReachFromFigures(const feel::Figures& f, float ladderJumpRise) {
  Reach r;
  r.apex = f.apex;
  r.apexTime = f.apexTime;
  r.airApex = f.airApex;
  r.runSpeed = f.runSpeed;
  r.dashDistance = f.dashDistance;
  r.wallJumpRise = f.wallJumpRise;
  r.ladderJumpRise = ladderJumpRise;
  r.padRise = f.jumpPadRise;
  r.runJumpGap = f.gapRunJump;
  return r;
}

const Reach& MeasuredReach() {
  static const Reach reach = [] {
    game::CharacterData data;
    content::PlayerTuning(data);
    return ReachFromFigures(feel::Measure(), data.ladderJumpHeight);
  }();
  return reach;
}

bool DashOpenOn(int level) {
  if (level <= 0) return true;
  // A player on level N has completed the levels before it.
  for (const game::LevelUnlockSkilMap& row : content::SkillUnlockTable())
    if (row.Skil == game::EnmSkil::Dash && row.LevelNumber <= level - 1) return true;
  return false;
}

}  // namespace tools
