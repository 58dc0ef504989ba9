#pragma once
// A per-step trace of the player for automated play-throughs: one JSON line after every
// physics step (after the behaviours' steps and the physics world's), with
//   t          game time of the step, seconds
//   pos        the object's world position [x, y]
//   speed      the character's own speed [x, y]
//   force      its external force [x, y]
//   above, below, left, right, onGround   the contact flags of its last move
//   groundAngle                           degrees
//   onLadder, dashing
//   health     the player's health, when it has a health keeper
//   enemies    every enemy of the run in creation order: name, pos, health and state (ready,
//              winding up an attack, hurt, stunned or dead)
// Numbers are written with four decimals, so the same script, seed and build give the same
// file byte for byte. Attach it to any run:
//   engine.Module<app::Trace>().Attach(*engine.Find("Player"), file);
#include <fstream>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"

namespace game {
class BaseEnemyController;
class CharacterController2D;
}

namespace app {

class Trace : public engine::EngineModule {
 public:
  explicit Trace(engine::Engine& engine);

  // Writes the object's lines to `out` from the next physics step on; the stream must outlive
  // the attachment. An object without a character writes nothing.
  void Attach(engine::GameObject& player, std::ostream& out);
  void Detach();
  uint64_t LinesWritten() const { return lines_; }

  // Appends a number with four decimals; a value that rounds to zero is written "0.0000"
  // whatever its sign. The outcome lines of runs use it too.
  static void AppendNumber(std::string& s, double v);

  // One line (without the newline) for a character at game time `time`.
  static std::string Line(double time, const game::CharacterController2D& character);

  // The "view" field of a line (with its leading comma): the drawing camera's view as
  // [left, bottom, right, top] in world units; empty without a camera.
  static std::string ViewField(engine::Engine& engine);
  // The "enemies" field of a line (with its leading comma), and an enemy's state word.
  static std::string EnemiesField(engine::Engine& engine);
  static const char* EnemyState(const game::BaseEnemyController& enemy);

  void OnPhysicsStep(float dt) override;

  // Opens the trace file of a run (nothing to do for an empty name); false, with the reason
  // on stderr, when it cannot be written.
  static bool OpenFile(const std::string& path, std::ofstream& out);

 private:
  engine::Engine& engine_;
  engine::Ref<engine::GameObject> player_;
  std::ostream* out_ = nullptr;
  uint64_t lines_ = 0;
};

}  // namespace app
