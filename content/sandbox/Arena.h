#pragma once
// The sandbox's arena, east of the movement course: one enemy of each melee and shooting kind,
// taking turns on the flat floor and on ledges, then the bats, wisps and imps in the air, so
// that every attack can be tried on each of them. The arena scene is the same sandbox with the
// player starting at the arena's gate. It plays as level kArenaLevel with the player's energy
// and health at kArenaPowerLevel: enemies take a few blows, the player lasts long enough to try
// every attack, and a player who does nothing still loses to the first enemy.
#include <array>
#include <string_view>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/physics/CharacterController2D.h"

namespace content {

// Build number of the sandbox scene with the player at the arena.
constexpr int kArenaScene = 101;
// Where the player starts in the arena scene (its feet).
constexpr engine::Vec2 kArenaStart{96.0f, 0.0f};
// The level the arena plays as, and the saved level of the player's energy and health there.
constexpr int kArenaLevel = 5;
constexpr int kArenaPowerLevel = 10;

// Counts the blows that land on the arena's enemies, by the attack the player used last: the
// attack number the character's animator holds for attacks 1 to 4, an air jump (attack 5) or
// a dash (attack 6). Sits on the player.
class ArenaTracker : public engine::Behaviour {
  QM_BEHAVIOUR(ArenaTracker)
 public:
  struct Watched {
    engine::Ref<game::BaseEnemyController> enemy;
    float health = 0.0f;
    bool dead = false;
  };
  // Authored: the arena's enemies.
  std::vector<Watched> enemies;
  // Blows landed by attacks 1 to 6 (index 0 for blows before any attack), and enemies killed.
  std::array<int, 7> hits{};
  int kills = 0;
  // The names of the enemies killed, in the order they died.
  std::vector<std::string> killed;

  void OnFirstFrame() override;
  void OnLateStep() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(character, animator);
    v.Each(enemies, &Watched::enemy);
  }

 private:
  engine::Ref<game::CharacterController2D> character;
  engine::Ref<engine::Animator> animator;
  int current_ = 0;
  int lastAttack_ = 0;
  bool wasDashing_ = false;
  int lastJumps_ = 0;
};

// Builds the arena into the sandbox scene: floor, ledges, its east wall and the object "Arena"
// with the enemies as its children.
void BuildArena(engine::Scene& scene);

// The arena scene: the sandbox, the player at the arena's gate with an ArenaTracker.
void BuildSandboxArena(engine::Scene& scene);

// The shared game state of the arena: the sandbox's, played as level kArenaLevel with energy and
// health at kArenaPowerLevel.
void PrepareArenaProgress();

// The built-in input script of a headless arena run: each attack in turn on the enemies.
std::string_view ArenaDemoScript();

}  // namespace content
