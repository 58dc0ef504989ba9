/*
 * Plays one level twice and gathers whatever went wrong as lines of text. SoakLevel turns a seed
 * into a random input script, has Play run it while recording, then has Play run that recording,
 * and compares the two trace files. During both runs SolidWatch looks at the player, the enemies
 * that are not inert and the bullets after each physics step, comparing every centre with the one
 * kept from the step before. Its faults are copied out when the frames end, so an empty fault list
 * is what marks a sound run.
 */
#include "tools/soak/Soak.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "app/Session.h"
#include "content/level/LevelObjects.h"
#include "engine/physics/Physics.h"
#include "game/combat/CharacterBullet.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/level/LevelGenerator.h"

namespace soak {

namespace {

// Every control the action map binds, keyboard and gamepad.
const char* const kControls[] = {
    "<Keyboard>/leftArrow", "<Keyboard>/rightArrow", "<Keyboard>/upArrow", "<Keyboard>/downArrow",
    "<Keyboard>/a", "<Keyboard>/d", "<Keyboard>/w", "<Keyboard>/s", "<Keyboard>/space", "<Keyboard>/ctrl",
    "<Keyboard>/e", "<Keyboard>/q", "<Keyboard>/1", "<Keyboard>/2", "<Keyboard>/3", "<Keyboard>/4",
    "<Keyboard>/5", "<Keyboard>/escape", "<Gamepad>/buttonSouth", "<Gamepad>/buttonEast",
    "<Gamepad>/buttonNorth", "<Gamepad>/buttonWest", "<Gamepad>/leftShoulder", "<Gamepad>/rightShoulder",
    "<Gamepad>/leftTrigger", "<Gamepad>/rightTrigger", "<Gamepad>/start", "<Gamepad>/dpad/up",
    "<Gamepad>/dpad/down", "<Gamepad>/dpad/left", "<Gamepad>/dpad/right", "<Gamepad>/leftStick/up",
    "<Gamepad>/leftStick/down", "<Gamepad>/leftStick/left", "<Gamepad>/leftStick/right",
};
// RandomScript picks controls by their index in this table and names three outright: 17 (escape),
// 26 (start) and 1 (right arrow). Inserting or reordering entries means changing those numbers
// too, and makes old seeds give other scripts.
constexpr size_t kControlCount = sizeof(kControls) / sizeof(kControls[0]);

// Gives an empty string for a file that can't be opened, so a caller can't tell missing from
// empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Rounds to a fixed number of decimals, so script times fall on hundredths of a second: 0.126 is
// written as 0.13.
std::string Fixed(double v, int decimals = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

bool Finite(engine::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The centre of the object's body: its first enabled solid collider (an attack's reach is a
// trigger and comes and goes), or its position without one.
engine::Vec2 Centre(engine::GameObject& o) {
  for (engine::Collider2D* c : o.GetBehaviours<engine::Collider2D>())
    if (c->enabled() && !c->isTrigger) return c->bounds().Center();
  return o.transform().Position();
}

// Whether a collider is the object's own or one of its children's.
bool Own(engine::GameObject& o, engine::GameObject* hit) {
  // Climbs from the hit object to the root, so a collider on a child or grandchild counts as the
  // object's own.
  for (engine::GameObject* g = hit; g; g = g->transform().Parent() ? &g->transform().Parent()->gameObject() : nullptr)
    if (g == &o) return true;
  return false;
}

// Plays the run of the options to its end; the watch's faults and counts go into `report`.
void Play(const app::Options& options, RunReport& report) {
  app::Session session(options);
  if (!session.Start()) {
    report.faults.push_back("the run could not start (exit " + std::to_string(session.ExitCode()) + ")");
    return;
  }
  // The watch has to be asked for before the first frame, or the steps played until then would go
  // unseen.
  SolidWatch& watch = SolidWatch::Of(session.engine());
  while (session.Frame()) {}
  for (const std::string& f : watch.Faults()) report.faults.push_back(f);
  report.steps = watch.Steps();
  report.watched = watch.Watched();
  if (int code = session.Finish(); code != 0) report.faults.push_back("the run exited " + std::to_string(code));
}

}  // namespace

std::string RandomScript(uint64_t seed, double seconds, bool mouse) {
  // The multiplier is odd, so different seeds stay different after the wrap at 64 bits.
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
  auto below = [&](uint64_t n) { return static_cast<size_t>(rng() % n); };
  // The top 53 bits scaled by 2^-53 give a fraction from 0 up to but not including 1. Drawing
  // straight from the engine instead of through the standard distributions, whose results differ
  // between libraries, keeps a seed's script the same everywhere. Every draw shifts all later
  // ones, so an added or removed call changes the rest of the script.
  auto between = [&](double a, double b) { return a + (b - a) * static_cast<double>(rng() >> 11) * 0x1.0p-53; };
  std::ostringstream out;
  std::set<size_t> held;
  std::set<int> fingers;
  double t = 0.1;
  while (t < seconds) {
    // Shares out of 100: 70 for controls, 8 for the stick, 6 for clicks, 4 for drags and 12 for
    // fingers. Without the mouse, 78 to 83 write nothing and only let time pass, while 84 to 87 go
    // to the fingers, making 16.
    const size_t kind = below(100);
    if (kind < 70) {
      // A control: a press now (a tap, a hold or left down), or a release of a held one.
      size_t c = below(kControlCount);
      // Pausing and the menus are played, but rarely: most of the run is play.
      if ((c == 17 || c == 26) && below(8) != 0) c = 1;
      if (held.count(c)) {
        out << Fixed(t) << " release " << kControls[c] << '\n';
        held.erase(c);
      } else {
        out << Fixed(t) << " press " << kControls[c] << '\n';
        if (below(3) == 0) {
          // A tap's release is written at once with a later time, so the lines are not sorted by
          // time: a tap at 1.00 may be released at 1.18 while the next line is for 1.05. The tap
          // isn't entered in `held`, so the same control can be pressed again before that release.
          out << Fixed(t + between(0.0, 0.2)) << " release " << kControls[c] << '\n';
        } else {
          held.insert(c);
        }
      }
    } else if (kind < 78) {
      out << Fixed(t) << " set <Gamepad>/leftStick/x " << Fixed(between(-1.0, 1.0)) << '\n';
    } else if (kind < 84 && mouse) {
      out << Fixed(t) << " click " << Fixed(between(0, 640), 1) << ' ' << Fixed(between(0, 360), 1) << '\n';
    } else if (kind < 88 && mouse) {
      // Drags one after another: a drag started over another one does not yet replay as it
      // played (the recording puts the cut-short drag's end before the new press).
      const double length = between(0.05, 1.0);
      out << Fixed(t) << " drag " << Fixed(between(0, 640), 1) << ' ' << Fixed(between(0, 360), 1) << ' '
          << Fixed(between(0, 640), 1) << ' ' << Fixed(between(0, 360), 1) << ' ' << Fixed(length) << '\n';
      t += length + 0.05;
    } else if (kind >= 84) {
      // A finger: down where none is, moved or lifted where one is.
      int id = static_cast<int>(below(3));
      const char* phase = !fingers.count(id) ? "down" : below(2) ? "move" : "up";
      if (phase[0] == 'd') fingers.insert(id);
      if (phase[0] == 'u') fingers.erase(id);
      out << Fixed(t) << " touch " << id << ' ' << phase << ' ' << Fixed(between(0, 640), 1) << ' '
          << Fixed(between(0, 360), 1) << '\n';
    }
    t += between(0.02, 0.4);
  }
  // Whatever is still down is let go at the end, so the script leaves no held control or finger
  // without its release.
  for (size_t c : held) out << Fixed(seconds) << " release " << kControls[c] << '\n';
  for (int id : fingers) out << Fixed(seconds) << " touch " << id << " up 320 180\n";
  return out.str();
}

SolidWatch::SolidWatch(engine::Engine& engine) : engine_(engine) {}

void SolidWatch::Fault(const std::string& text) {
  // The first few are enough to go on; the rest would only repeat them.
  if (faults_.size() < 20) faults_.push_back("step " + std::to_string(steps_) + ": " + text);
}

void SolidWatch::Check(engine::GameObject& object, const char* what, bool isPlayer) {
  // Counts looks, not distinct objects: three enemies watched over ten steps add thirty.
  ++watched_;
  const engine::Vec2 centre = Centre(object);
  const std::string name = std::string(what) + " \"" + object.name + "\"";
  if (!Finite(centre)) {
    Fault(name + " has a position that is not a number");
    // Leaving here also keeps the bad centre out of `next_`, so the following step has nothing to
    // sweep from for this object.
    return;
  }
  auto& world = engine::PhysicsWorld::Of(engine_);
  const engine::LayerMask ground = engine::LayerMask::FromNames({"Ground"});
  const std::string at = " at (" + Fixed(centre.x) + ", " + Fixed(centre.y) + ")";
  if (engine::Collider2D* solid = world.OverlapPoint(centre, ground);
      solid && !Own(object, &solid->gameObject()) && isPlayer)
    Fault(name + " is inside solid ground \"" + solid->gameObject().name + "\"" + at);
  if (isPlayer) {
    if (auto* generator = engine_.FindOfType<game::LevelGenerator>(); generator && generator->built && generator->map) {
      // Cells are centred on whole coordinates, so a map 40 wide spans x from -0.5 to 39.5. Below
      // the map the player may go `kDepth` further before it counts as outside.
      const float w = static_cast<float>(generator->map->Width()), h = static_cast<float>(generator->map->Height());
      if (centre.x < -0.5f || centre.x > w - 0.5f || centre.y > h - 0.5f ||
          centre.y < -0.5f - content::LevelBounds::kDepth)
        Fault(name + " is outside the level" + at);
    }
  }
  for (const Last& l : last_) {
    if (l.object.Get() != &object) continue;
    // A move of more than a few units in one step is a placement (a checkpoint return, a
    // spawn), not a flight.
    const engine::Vec2 d = centre - l.centre;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // The lower bound keeps the division by `length` sound for a body at rest. The upper one, at
    // 0.02 s a step, lets through speeds below 150 units a second.
    if (length > 1e-4f && length < 3.0f) {
      // Only the path of the centre is tested, not the whole body. A hit at fraction 0 is skipped
      // because the sweep began at or in that collider, and the first real hit ends the search,
      // giving at most one such fault per object and step.
      for (const engine::RaycastHit2D& hit : world.RaycastAll(l.centre, d / length, length, ground)) {
        engine::GameObject* g = hit.gameObject();
        if (!g || Own(object, g) || hit.fraction <= 0.0f) continue;
        Fault(name + " passed through solid ground \"" + g->name + "\" from (" + Fixed(l.centre.x) + ", " +
              Fixed(l.centre.y) + ") to (" + Fixed(centre.x) + ", " + Fixed(centre.y) + ")");
        break;
      }
    }
    break;
  }
  next_.push_back({object.SelfRef(), centre});
}

// `last_` must stay untouched until all checks are done, so new centres collect in `next_` and the
// two are swapped at the end. An object not checked in a step, such as an inert enemy, drops out
// and is swept again only from its second step back.
void SolidWatch::OnPhysicsStep(float) {
  ++steps_;
  next_.clear();
  if (engine::GameObject* player = engine_.Find("Player")) Check(*player, "the player", true);
  for (game::BaseEnemyController* enemy : engine_.FindAllOfType<game::BaseEnemyController>())
    if (!enemy->IsInert()) Check(enemy->gameObject(), "enemy", false);
  for (game::EnemyBulletController* bullet : engine_.FindAllOfType<game::EnemyBulletController>())
    Check(bullet->gameObject(), "enemy bullet", false);
  for (game::CharacterBullet* bullet : engine_.FindAllOfType<game::CharacterBullet>())
    Check(bullet->gameObject(), "player bullet", false);
  last_.swap(next_);
}

RunReport SoakLevel(const RunSpec& spec) {
  RunReport report;
  const std::string stem = spec.folder + "/level" + std::to_string(spec.level) + "-seed" + std::to_string(spec.seed);
  // At 0.02 s a step, 3000 steps make 60 seconds.
  const double seconds = spec.steps * static_cast<double>(engine::Time::kFixedDeltaTime);
  {
    std::ofstream(stem + "-input.txt") << RandomScript(spec.seed, seconds, spec.mouse);
  }
  app::Options first;
  first.headless = true;
  first.level = spec.level;
  first.seed = spec.seed;
  first.maxSeconds = static_cast<float>(seconds);
  first.inputFile = stem + "-input.txt";
  first.recordFile = stem + "-recorded.txt";
  first.traceFile = stem + "-first.jsonl";
  first.dataDir = stem + "-first-data";
  first.frameTimesFile = spec.frameTimesFile;
  Play(first, report);
  app::Options again = first;
  // The replay reads the first run's recording, so its own recording is switched off to keep it
  // from writing over its input. The separate data folder keeps the first run's saves from
  // affecting it.
  again.inputFile = first.recordFile;
  again.recordFile.clear();
  again.traceFile = stem + "-again.jsonl";
  again.dataDir = stem + "-again-data";
  // Play overwrites the step and object counts, so the replay gets its own report and only its
  // faults are carried over.
  RunReport replay;
  Play(again, replay);
  for (const std::string& f : replay.faults) report.faults.push_back("replay: " + f);

  const std::string trace = ReadFile(first.traceFile);
  // Two missing traces would compare as equal below, so this check is what catches a run that
  // wrote nothing.
  if (trace.empty()) report.faults.push_back("the first run wrote no trace");
  // This is a plain text search, so a name in the trace that merely contains these letters would
  // count as a fault too.
  for (const char* word : {"nan", "inf"})
    if (trace.find(word) != std::string::npos) report.faults.push_back(std::string("the trace holds \"") + word + "\"");
  if (ReadFile(again.traceFile) != trace) report.faults.push_back("the replay's trace differs from the first run's");
  return report;
}

}  // namespace soak
