/*
 * Turns the state of one attached character into a line of JSON after each physics step and writes
 * it to a stream the caller owns. The step callback looks up the player and its controller afresh,
 * has the static builders compose the text, and splices the view and enemy fields in before the
 * closing brace. Nothing is written until a player and stream are attached, and detaching stops
 * the output. The builders keep no state of their own, so they also work without an attachment.
 */
#include "app/Trace.h"

#include <cstdio>
#include <cstring>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/combat/EnemyHealManager.h"
#include "game/combat/HealManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/physics/CharacterController2D.h"

namespace app {

namespace {

void Number(std::string& s, double v) { Trace::AppendNumber(s, v); }

// The leading comma means this can only follow another member; Line opens with "t" for that
// reason.
void Pair(std::string& s, const char* key, engine::Vec2 v) {
  s += ",\"";
  s += key;
  s += "\":[";
  Number(s, v.x);
  s += ',';
  Number(s, v.y);
  s += ']';
}

void Flag(std::string& s, const char* key, bool v) {
  s += ",\"";
  s += key;
  s += "\":";
  s += v ? "true" : "false";
}

}  // namespace

void Trace::AppendNumber(std::string& s, double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  // A tiny negative such as -0.00003 prints as "-0.0000"; dropping the sign keeps equal-looking
  // zeros identical in the text.
  if (std::strcmp(buf, "-0.0000") == 0) std::strcpy(buf, "0.0000");
  s += buf;
}

Trace::Trace(engine::Engine& engine) : engine_(engine) {
  // The physics world steps in its module's step: be set up after it so that a line shows the
  // step's outcome.
  engine.Module<engine::PhysicsWorld>();
}

void Trace::Attach(engine::GameObject& player, std::ostream& out) {
  player_ = player.SelfRef();
  out_ = &out;
}

void Trace::Detach() {
  player_.Reset();
  out_ = nullptr;
}

std::string Trace::Line(double time, const game::CharacterController2D& ch) {
  const auto& c = ch.collisions;
  std::string s = "{\"t\":";
  Number(s, time);
  Pair(s, "pos", ch.transform().Position());
  Pair(s, "speed", ch.speed);
  Pair(s, "force", ch.externalForce);
  Flag(s, "above", c.above);
  Flag(s, "below", c.below);
  Flag(s, "left", c.left);
  Flag(s, "right", c.right);
  Flag(s, "onGround", c.onGround);
  s += ",\"groundAngle\":";
  Number(s, c.groundAngle);
  Flag(s, "onLadder", ch.OnLadder);
  Flag(s, "dashing", ch.Dashing);
  if (auto* heal = ch.GetBehaviour<game::HealManager>()) {
    s += ",\"health\":";
    Number(s, heal->CurrentHeal);
  }
  // The brace must stay the last character, because OnPhysicsStep inserts its extra fields just
  // before it.
  s += '}';
  return s;
}

const char* Trace::EnemyState(const game::BaseEnemyController& enemy) {
  // The first match wins, so an enemy that is both dead and stunned reads "dead".
  if (enemy.isDead) return "dead";
  if (enemy.IsStun) return "stunned";
  if (enemy.isHurt) return "hurt";
  if (enemy.hasAttack) return "winding";
  return "ready";
}

std::string Trace::ViewField(engine::Engine& engine) {
  const engine::Camera* camera = engine::Camera::Main(engine);
  if (!camera) return {};
  const engine::Bounds view = camera->ViewBounds();
  std::string s = ",\"view\":[";
  Number(s, view.min.x);
  s += ',';
  Number(s, view.min.y);
  s += ',';
  Number(s, view.max.x);
  s += ',';
  Number(s, view.max.y);
  s += ']';
  return s;
}

std::string Trace::EnemiesField(engine::Engine& engine) {
  std::string s = ",\"enemies\":[";
  bool first = true;
  for (game::BaseEnemyController* enemy : engine.FindAllOfType<game::BaseEnemyController>()) {
    // Stand-ins for kinds still to come have no health: they are not listed.
    if (enemy->IsInert() || !enemy->enemyHealManager) continue;
    // A flag rather than the loop position decides the comma, since skipped enemies would
    // otherwise leave a stray one at the front.
    if (!first) s += ',';
    first = false;
    engine::Vec2 p = enemy->transform().Position();
    s += "{\"name\":\"" + enemy->gameObject().name + "\",\"pos\":[";
    Number(s, p.x);
    s += ',';
    Number(s, p.y);
    s += "],\"health\":";
    const game::EnemyHealManager* heal = enemy->enemyHealManager.Get();
    Number(s, heal ? heal->CurrentHeal : 0.0);
    s += ",\"state\":\"";
    s += EnemyState(*enemy);
    s += "\"}";
  }
  s += ']';
  return s;
}

void Trace::OnPhysicsStep(float) {
  if (!out_) return;
  engine::GameObject* player = player_.Get();
  if (!player) return;
  auto* ch = player->GetBehaviour<game::CharacterController2D>();
  if (!ch) return;
  std::string line = Line(engine_.time.fixedTime, *ch);
  // The view as last drawn (the frame before this step), then the enemies of the run.
  line.insert(line.size() - 1, ViewField(engine_) + EnemiesField(engine_));
  *out_ << line << '\n';
  // Counts only lines handed to the stream; steps that returned early add nothing, and neither
  // Attach nor Detach resets it.
  ++lines_;
}

bool Trace::OpenFile(const std::string& path, std::ofstream& out) {
  // True here leaves the stream unopened, so success alone does not mean there is a file to write
  // to.
  if (path.empty()) return true;
  // Binary mode keeps each newline a single byte on every platform; an existing file is emptied.
  out.open(path, std::ios::binary | std::ios::trunc);
  if (out) return true;
  std::fprintf(stderr, "quillmark: cannot write the trace file %s\n", path.c_str());
  return false;
}

}  // namespace app
