#include "tools/feel/Feel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "content/objects/ObjectTemplates.h"
#include "content/player/PlayerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/objects/InteractSystem.h"
#include "game/objects/PickUpObject.h"
#include "game/physics/CharacterController2D.h"
#include "game/physics/CharacterData.h"
#include "game/physics/PhysicsConfig.h"

namespace feel {

namespace {

using engine::Vec2;

constexpr float kDt = engine::Time::kFixedDeltaTime;

// One run: a scene with the level's physics settings, ground boxes and the player's character
// with its feet at a point. Each step is one frame of one physics step; the commands between
// steps stand where the player controller's input handlers call them, and the walking input
// is given every step, as the controller does.
class Rig {
 public:
  Rig(const std::vector<engine::Bounds>& ground, Vec2 feet) {
    // The runs draw nothing: the level objects' pictures, which this build cannot decode
    // without a window's image codec, are left out of the output.
    engine_.log.echoToStderr = false;
    scene_ = &engine_.CreateScene("Feel");
    content::ConfigureLevelPhysics(scene_->CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>());
    int layer = engine::NameToLayer("Ground");
    for (const engine::Bounds& b : ground) {
      auto& g = scene_->CreateObject("Ground");
      g.SetLayer(layer);
      g.tag = "Ground";
      g.transform().SetPosition(b.Center());
      g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) { c.size = b.Size(); });
    }
    auto& player = content::AddPlayerCharacter(*scene_, feet);
    ch_ = player.GetBehaviour<game::CharacterController2D>();
    data_ = player.GetBehaviour<game::CharacterData>();
    Step();
  }

  engine::Engine& engine() { return engine_; }
  engine::GameObject& player() { return ch_->gameObject(); }
  game::CharacterController2D& ch() { return *ch_; }
  game::CharacterData& data() { return *data_; }
  game::PhysicsConfig& config() { return *engine_.FindOfType<game::PhysicsConfig>(); }
  float time() const { return time_; }

  void Step(float walk = 0.0f) {
    ch_->Walk(walk);
    engine_.RunFrame(kDt);
    time_ += kDt;
  }
  engine::Bounds Box() const { return ch_->myCollider->bounds(); }
  Vec2 Feet() const {
    engine::Bounds b = Box();
    return {b.Center().x, b.min.y};
  }
  bool Grounded() const { return ch_->collisions.onGround; }
  // The x a landing ray at the body's leading bottom corner starts from.
  float LeadingRay() const { return Box().max.x - ch_->skinWidth; }
  float TrailingRay() const { return Box().min.x + ch_->skinWidth; }
  // Steps while `more` holds, at most `maxSteps` times.
  void StepWhile(const std::function<bool()>& more, float walk = 0.0f, int maxSteps = 1000) {
    for (int i = 0; i < maxSteps && more(); ++i) Step(walk);
  }

 private:
  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
  game::CharacterController2D* ch_ = nullptr;
  game::CharacterData* data_ = nullptr;
  float time_ = 0.0f;
};

// A floor whose top is at height 0 over [x0, x1].
engine::Bounds Floor(float x0, float x1, float top = 0.0f) { return {{x0, top - 4.0f}, {x1, top}}; }

struct JumpArc {
  float apex = 0.0f;
  float apexTime = 0.0f;
  float fallTime = 0.0f;
  float takeOff = 0.0f;
};

// A standing jump on flat ground; `release` lets go at once, `airJump` jumps again at the top.
JumpArc StandingJump(bool release, bool airJump) {
  Rig rig({Floor(-50.0f, 50.0f)}, {0.0f, 0.0f});
  rig.StepWhile([&] { return !rig.Grounded(); });
  JumpArc arc;
  rig.ch().Jump();
  if (release) rig.ch().EndJump();
  arc.takeOff = rig.ch().TotalSpeed().y;
  const float start = rig.time();
  bool airJumped = !airJump;
  float apexAt = start;
  for (int i = 0; i < 1000; ++i) {
    rig.Step();
    float y = rig.Feet().y;
    if (y > arc.apex) {
      arc.apex = y;
      apexAt = rig.time();
    }
    if (!airJumped && rig.ch().TotalSpeed().y <= 0.0f) {
      rig.ch().Jump();
      airJumped = true;
    }
    // Back on the ground: the step whose move ended at the floor.
    if (airJumped && rig.time() > apexAt && y < 0.01f) break;
  }
  arc.apexTime = apexAt - start;
  arc.fallTime = rig.time() - apexAt;
  return arc;
}

// A run from far back towards a floor's edge at x = 0 with nothing beyond it, holding right.
// `act` is told every step before it is taken, with the rig and the step number; after take-
// off, returns the x of the leading landing ray when the feet first go below the floor's top,
// or a very low value when the body never left the floor.
float RunOffEdge(const std::function<void(Rig&, int)>& act) {
  Rig rig({Floor(-40.0f, 0.0f)}, {-25.0f, 0.0f});
  bool left = false;
  for (int i = 0; i < 3000; ++i) {
    act(rig, i);
    rig.Step(1.0f);
    float y = rig.Feet().y;
    if (y > 0.05f) left = true;
    if (rig.TrailingRay() > 0.0f) left = true;
    if (left && y < -0.001f) return rig.LeadingRay();
    if (y < -50.0f) break;
  }
  return -1e9f;
}

// Presses jump at the last step that starts over the floor.
bool AtEdge(Rig& rig) {
  return rig.Grounded() && rig.TrailingRay() + rig.ch().TotalSpeed().x * kDt > 0.0f;
}

// The widest whole-cell gap a landing ray at x reaches over (the far floor starts at the
// gap's width).
int GapFor(float leadingRay) {
  if (leadingRay < 0.0f) return 0;
  return static_cast<int>(std::floor(leadingRay - 1e-3f));
}

// Whether the same move, made towards a gap of `cells`, lands on the far floor.
bool Crosses(int cells, const std::function<void(Rig&, int)>& act) {
  Rig rig({Floor(-40.0f, 0.0f), Floor(static_cast<float>(cells), static_cast<float>(cells) + 30.0f)}, {-25.0f, 0.0f});
  bool left = false;
  for (int i = 0; i < 3000; ++i) {
    act(rig, i);
    rig.Step(1.0f);
    Vec2 feet = rig.Feet();
    if (rig.TrailingRay() > 0.0f) left = true;
    if (left && rig.Grounded() && feet.y > -0.02f && rig.ch().TotalSpeed().y <= 0.0f) return feet.x > cells;
    if (feet.y < -1.0f) return false;
  }
  return false;
}

// The widest gap of a move: from the run off an open edge, confirmed over a real gap.
int WidestGap(const std::function<std::function<void(Rig&, int)>()>& move) {
  int gap = GapFor(RunOffEdge(move()));
  while (gap > 0 && !Crosses(gap, move())) --gap;
  return gap;
}

std::function<void(Rig&, int)> RunJump(bool airJump) {
  auto state = std::make_shared<int>(0);  // 0 running, 1 jumped, 2 air-jumped
  return [state, airJump](Rig& rig, int) {
    if (*state == 0 && AtEdge(rig)) {
      rig.ch().Jump();
      *state = 1;
    } else if (*state == 1 && airJump && rig.ch().TotalSpeed().y <= 0.0f && !rig.Grounded()) {
      rig.ch().Jump();
      *state = 2;
    }
  };
}

// Dashes when the body's trailing ray is `before` short of the edge, and jumps at the first
// step after the dash.
std::function<void(Rig&, int)> DashJump(float before) {
  auto state = std::make_shared<int>(0);  // 0 running, 1 dashing, 2 jumped
  return [state, before](Rig& rig, int) {
    if (*state == 0 && rig.Grounded() && rig.TrailingRay() >= -before) {
      rig.ch().Dash({1.0f, 0.0f});
      *state = rig.ch().Dashing ? 1 : 0;
    } else if (*state == 1 && !rig.ch().Dashing) {
      rig.ch().Jump();
      *state = 2;
    }
  };
}

}  // namespace

Figures Measure() {
  Figures f;
  {
    Rig rig({Floor(-5.0f, 5.0f)}, {0.0f, 0.0f});
    f.gravity = rig.config().gravity;
    f.airFriction = rig.config().airFriction;
    f.bodyHeight = rig.Box().Size().y;
    f.maxSpeed = rig.data().maxSpeed;
  }

  JumpArc full = StandingJump(false, false);
  f.takeOffSpeed = full.takeOff;
  f.apex = full.apex;
  f.apexTime = full.apexTime;
  f.fallTime = full.fallTime;
  f.shortApex = StandingJump(true, false).apex;
  JumpArc twice = StandingJump(false, true);
  f.airApex = twice.apex;
  f.airApexTime = twice.apexTime;

  {
    Rig rig({}, {0.0f, 0.0f});
    float reached = -1.0f;
    for (int i = 0; i < 300; ++i) {
      rig.Step();
      f.terminalFall = -rig.ch().TotalSpeed().y;
    }
    Rig again({}, {0.0f, 0.0f});
    const float start = again.time();
    for (int i = 0; i < 300 && reached < 0.0f; ++i) {
      again.Step();
      if (-again.ch().TotalSpeed().y >= 0.9f * f.terminalFall) reached = again.time() - start;
    }
    f.terminalTime = reached;
  }

  {
    Rig rig({Floor(-5.0f, 200.0f)}, {0.0f, 0.0f});
    rig.StepWhile([&] { return !rig.Grounded(); });
    const float start = rig.time();
    float x = rig.Feet().x;
    float reachedAt = -1.0f;
    for (int i = 0; i < 150; ++i) {
      rig.Step(1.0f);
      float nx = rig.Feet().x;
      f.runSpeed = (nx - x) / kDt;
      x = nx;
      if (reachedAt < 0.0f && rig.ch().speed.x >= rig.data().maxSpeed - 1e-4f) reachedAt = rig.time() - start;
    }
    f.runUpTime = reachedAt;
    float stopFrom = rig.Feet().x;
    rig.StepWhile([&] { return std::fabs(rig.ch().TotalSpeed().x) > 0.0f; });
    f.stopDistance = rig.Feet().x - stopFrom;
  }

  {
    Rig rig({Floor(-5.0f, 50.0f)}, {0.0f, 0.0f});
    rig.StepWhile([&] { return !rig.Grounded(); });
    float x = rig.Feet().x;
    const float start = rig.time();
    rig.ch().Dash({1.0f, 0.0f});
    rig.StepWhile([&] { return rig.ch().Dashing || rig.ch().airStaggerTime > 0.0f; });
    f.dashTime = rig.time() - start;
    rig.StepWhile([&] { return std::fabs(rig.ch().TotalSpeed().x) > 0.0f; });
    f.dashDistance = rig.Feet().x - x;
  }

  {
    // A wall whose face is at x = 0, the body sliding down it from high up, then a jump with
    // the stick let go.
    Rig rig({{{-4.0f, -40.0f}, {0.0f, 40.0f}}}, {0.32f, 10.0f});
    for (int i = 0; i < 20; ++i) rig.Step(-1.0f);
    rig.StepWhile([&] { return !rig.ch().TouchingWall(); }, -1.0f, 100);
    Vec2 from = rig.Feet();
    rig.ch().Jump();
    float top = from.y;
    for (int i = 0; i < 300; ++i) {
      rig.Step();
      Vec2 p = rig.Feet();
      if (p.y > top) {
        top = p.y;
        f.wallJumpOut = p.x - from.x;
      }
      if (p.y < from.y && rig.ch().TotalSpeed().y < 0.0f) {
        f.wallJumpReach = p.x - from.x;
        break;
      }
    }
    f.wallJumpRise = top - from.y;
  }

  f.gapRunJump = WidestGap([] { return RunJump(false); });
  f.gapAirJump = WidestGap([] { return RunJump(true); });
  {
    int best = 0;
    Rig probe({Floor(-5.0f, 5.0f)}, {0.0f, 0.0f});
    const float reach = probe.data().dashDistance + 3.0f;
    for (float before = 0.0f; before <= reach; before += 0.1f) {
      int gap = GapFor(RunOffEdge(DashJump(before)));
      while (gap > best && !Crosses(gap, DashJump(before))) --gap;
      best = std::max(best, gap);
    }
    f.gapDashJump = best;
  }

  {
    // Steps of growing height right in front of the body: a jump, the air jump at its top,
    // holding towards the step.
    for (int cells = 1; cells < 20; ++cells) {
      const float h = static_cast<float>(cells);
      Rig rig({Floor(-10.0f, 1.0f), Floor(1.0f, 20.0f, h)}, {0.0f, 0.0f});
      rig.StepWhile([&] { return !rig.Grounded(); });
      rig.ch().Jump();
      bool again = false;
      bool landed = false;
      for (int i = 0; i < 300 && !landed; ++i) {
        rig.Step(1.0f);
        if (!again && rig.ch().TotalSpeed().y <= 0.0f) {
          rig.ch().Jump();
          again = true;
        }
        landed = again && rig.Grounded() && rig.Feet().y > h - 0.02f;
        if (again && rig.Grounded() && rig.Feet().y < 0.02f) break;
      }
      if (!landed) break;
      f.stepAirJump = cells;
    }
  }

  {
    // A jump pad in the first cell past x = 2, walked onto at the run speed.
    Rig rig({Floor(-10.0f, 30.0f)}, {0.0f, 0.0f});
    const content::ObjectTemplates& objects = content::ObjectTemplates::Of(rig.engine());
    rig.engine().Spawn(objects.jumpPad, {2.5f, 0.5f});
    float top = 0.0f;
    for (int i = 0; i < 250; ++i) {
      rig.Step(rig.Feet().x < 2.5f ? 1.0f : 0.0f);
      top = std::max(top, rig.Feet().y);
    }
    f.jumpPadRise = top;
  }

  {
    // A crate thrown from the player's hands standing still, facing right: how far it lands
    // from the player.
    Rig rig({Floor(-10.0f, 30.0f)}, {0.0f, 0.0f});
    content::AddPlayerInteraction(rig.player());
    rig.Step();
    auto* system = rig.player().GetBehaviour<game::InteractSystem>();
    const content::ObjectTemplates& objects = content::ObjectTemplates::Of(rig.engine());
    auto& crate = rig.engine().Spawn(objects.pickUp, {-5.0f, 0.5f});
    rig.Step();
    auto* pick = crate.GetBehaviour<game::PickUpObject>();
    auto* body = crate.GetBehaviour<game::ObjectController2D>();
    if (system && pick && body) {
      pick->Interact(*system);
      rig.Step();
      pick->Throw(system->throwForce);
      const float from = rig.Feet().x;
      for (int i = 0; i < 250; ++i) rig.Step();
      f.throwDistance = crate.transform().Position().x - from;
    }
  }
  return f;
}

std::vector<Target> Targets(const Figures& f) {
  const float bh = f.bodyHeight;
  return {
      {"jump apex (full jump)", "units", f.apex, 2.4f, 3.0f},
      {"time to the apex", "s", f.apexTime, 0.30f, 0.40f},
      {"fall from the apex, against the rise", "x", f.fallTime / f.apexTime, 1.0f, 1.3f},
      {"jump apex (released at once)", "units", f.shortApex, 0.6f, 1.2f},
      {"jump apex with the air jump", "units", f.airApex, 4.5f, 6.0f},
      {"time to that apex", "s", f.airApexTime, 0.6f, 0.85f},
      {"terminal fall", "body heights/s", f.terminalFall / bh, 20.0f, 28.0f, 1},
      {"terminal fall, against the take-off speed", "x", f.terminalFall / f.takeOffSpeed, 1.05f, 1.6f},
      {"time to 90 % of the terminal fall", "s", f.terminalTime, 0.6f, 1.4f},
      {"run speed", "units/s", f.runSpeed, 7.5f, 9.0f},
      {"time from standstill to the run speed", "s", f.runUpTime, 0.03f, 0.10f},
      {"stop from the run speed", "units", f.stopDistance, 0.05f, 0.3f},
      {"dash distance", "units", f.dashDistance, 3.5f, 4.5f},
      {"dash time, stagger included", "s", f.dashTime, 0.15f, 0.25f},
      {"wall jump: out at the apex", "units", f.wallJumpOut, 1.0f, 2.0f},
      {"wall jump: rise at the apex", "units", f.wallJumpRise, 2.0f, 3.0f},
      {"wall jump: out when back at the take-off height", "units", f.wallJumpReach, 1.5f, 3.0f},
      {"widest gap, run jump", "cells", static_cast<float>(f.gapRunJump), 5.0f, 7.0f, 0},
      {"widest gap, run jump with the air jump", "cells", static_cast<float>(f.gapAirJump), 9.0f, 13.0f, 0},
      {"widest gap, dash into a jump", "cells", static_cast<float>(f.gapDashJump), 8.0f, 13.0f, 0},
      {"highest step, standing jump with the air jump", "cells", static_cast<float>(f.stepAirJump), 4.0f, 6.0f, 0},
      {"jump pad: rise of the feet", "units", f.jumpPadRise, 7.5f, 10.0f},
      {"thrown crate: lands out from the player", "units", f.throwDistance, 2.0f, 4.0f},
  };
}

std::string Report(const Figures& f) {
  auto fixed = [](float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return std::string(buf);
  };
  std::string s;
  s += "gravity " + fixed(f.gravity, 1) + " units/s², air friction " + fixed(f.airFriction, 2) + "/s, body height " +
       fixed(f.bodyHeight, 2) + " units, run speed " + fixed(f.maxSpeed, 1) + " units/s, take-off speed " +
       fixed(f.takeOffSpeed, 2) + " units/s\n\n";
  s += "| figure | unit | target | measured |\n";
  s += "|---|---|---|---|\n";
  for (const Target& t : Targets(f)) {
    s += "| " + t.name + " | " + t.unit + " | " + fixed(t.low, t.decimals) + "–" + fixed(t.high, t.decimals) + " | " +
         fixed(t.measured, t.decimals) + (t.Met() ? "" : " (missed)") + " |\n";
  }
  return s;
}

}  // namespace feel
