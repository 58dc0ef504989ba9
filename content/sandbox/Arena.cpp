/*
 * Builds a strip of ground with one enemy for each listed kind and counts which of the player's
 * attacks hit them. BuildSandboxArena has the whole sandbox built first, BuildArena included, and
 * only then puts an ArenaTracker on the player, because the tracker's list is gathered from the
 * children of the finished object "Arena". In play the tracker compares each late step with what
 * it kept from the one before: animator number, dash, extra jumps and enemy health.
 * PrepareArenaProgress sets static game state and touches no scene.
 */
#include "content/sandbox/Arena.h"

#include <map>
#include <string>
#include <vector>

#include "content/enemies/HitAndRunEnemies.h"
#include "content/enemies/HoverEnemies.h"
#include "content/enemies/EnemyParts.h"
#include "content/enemies/MeleeEnemies.h"
#include "content/enemies/ShooterEnemies.h"
#include "content/sandbox/Sandbox.h"
#include "engine/physics/Physics.h"
#include "game/combat/EnemyHealManager.h"
#include "game/data/GameManager.h"

namespace content {

using engine::Vec2;

namespace {

// The arena's floor runs from the course's east ground to its own east wall.
constexpr float kArenaWest = 90.0f;
// Fixed, not derived from the number of enemies. They stand at 102, 109, 116 and so on, so the
// 21st is at 102 + 20 * 7 = 242, and a 22nd would be at 249, beyond the wall's west face at 248.
constexpr float kArenaEast = 248.0f;
// The first enemy's place and the room between two of them.
constexpr float kFirstEnemy = 102.0f;
constexpr float kEnemySpacing = 7.0f;
// A ledge: two units high and four wide, the enemy on its middle.
constexpr float kLedgeHeight = 2.0f;
constexpr float kLedgeHalfWidth = 2.0f;

// The bounds are in world units: {{90, -7}, {248, 0}} puts the object at (169, -3.5) with a
// collider of 158 by 7.
engine::GameObject& Solid(engine::Scene& scene, const std::string& name, engine::Bounds b) {
  auto& g = scene.CreateObject(name);
  g.SetLayer(engine::NameToLayer("Ground"));
  g.tag = "Ground";
  g.transform().SetPosition(b.Center());
  g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) { c.size = b.Size(); });
  return g;
}

}  // namespace

// One running x serves all the kinds, so the order of the kind lists decides where an enemy
// stands. The solids are created beside "Arena", not under it, which leaves the spawned enemies as
// its children for BuildSandboxArena to gather.
void BuildArena(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  Solid(scene, "Arena Floor", {{kArenaWest, -7}, {kArenaEast, 0}});
  Solid(scene, "Right Edge", {{kArenaEast, 0}, {kArenaEast + 1, 8}});

  auto& arena = scene.CreateObject("Arena");
  std::map<std::string, engine::Template> templates = MakeMeleeEnemyTemplates(e);
  // std::map::merge keeps the entry already present when both maps have a key, so a melee template
  // would win over a shooter of the same name.
  templates.merge(MakeShooterEnemyTemplates(e));
  std::vector<int> kinds = MeleeEnemyKinds();
  kinds.insert(kinds.end(), ShooterEnemyKinds().begin(), ShooterEnemyKinds().end());
  float x = kFirstEnemy;
  bool onLedge = false;
  // The first enemy is on the floor at (102, 0.5), the second on a ledge at (109, 2.5), the third
  // on the floor again at (116, 0.5). A kind whose name has no template makes at() throw
  // std::out_of_range.
  for (int number : kinds) {
    float floor = 0.0f;
    if (onLedge) {
      Solid(scene, "Ledge " + std::to_string(number), {{x - kLedgeHalfWidth, 0}, {x + kLedgeHalfWidth, kLedgeHeight}});
      floor = kLedgeHeight;
    }
    // Enemies stand as the level's cells do: their position is the centre of the cell above
    // the floor.
    e.Spawn(templates.at(EnemyName(number)), Vec2{x, floor + 0.5f}, 0.0f, &arena.transform());
    x += kEnemySpacing;
    onLedge = !onLedge;
  }
  // Past the walkers and shooters, the flyers: bats and wisps hovering, then the darting imps.
  std::map<std::string, engine::Template> flyers = MakeHoverEnemyTemplates(e, templates);
  flyers.merge(MakeHitAndRunEnemyTemplates(e));
  // x is not reset, so the first flyer comes 7 units after the last ground enemy. The lists'
  // addresses are taken, so both functions must return references to vectors that outlive the
  // loop.
  for (const std::vector<int>* family : {&HoverEnemyKinds(), &HitAndRunEnemyKinds()})
    for (int number : *family) {
      e.Spawn(flyers.at("Enemy_" + std::to_string(number)), Vec2{x, 1.5f}, 0.0f, &arena.transform());
      x += kEnemySpacing;
    }
}

void BuildSandboxArena(engine::Scene& scene) {
  engine::GameObject& player = BuildSandboxWorld(scene, kArenaStart);
  player.AddBehaviourWith<ArenaTracker>([&](ArenaTracker& t) {
    // The name must match exactly, so "Arena Floor" is passed over. Each entry starts with health
    // 0 and takes its real value in OnFirstFrame.
    for (auto& o : scene.Objects())
      if (o->name == "Arena")
        for (engine::Transform* child : o->transform().Children())
          if (auto* enemy = child->gameObject().GetBehaviour<game::BaseEnemyController>())
            t.enemies.push_back({engine::MakeRef(enemy)});
  });
}

// The sandbox's setup has to run first: it assigns both the level and the power list, and would
// undo the changes below if called after them.
void PrepareArenaProgress() {
  PrepareSandboxProgress();
  if (game::GameManager::GameLevel) game::GameManager::GameLevel->Level = kArenaLevel;
  using game::EnumPowerType;
  // The list is replaced whole, so the four powers that stay at 1 are repeated; energy (0 in the
  // sandbox) and heal (1) rise to 10.
  game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of({
      {1, EnumPowerType::Energy, 1, kArenaPowerLevel},
      {2, EnumPowerType::Heal, 1, kArenaPowerLevel},
      {3, EnumPowerType::Shield, 1, 1},
      {4, EnumPowerType::Gold, 1, 1},
      {5, EnumPowerType::DamagePower, 1, 1},
      {6, EnumPowerType::Critic, 1, 1},
  });
}

// Takes the starting values that OnLateStep compares against. Without them a first drop in health,
// say from 50 to 40, would be measured against 0 and missed.
void ArenaTracker::OnFirstFrame() {
  character = gameObject().RefTo(GetBehaviour<game::CharacterController2D>());
  animator = gameObject().RefTo(GetBehaviour<engine::Animator>());
  if (auto* ch = character.Get()) lastJumps_ = ch->extraJumps;
  for (Watched& w : enemies)
    if (auto* enemy = w.enemy.Get())
      if (auto* heal = enemy->enemyHealManager.Get()) w.health = heal->CurrentHeal;
}

// current_ keeps its attack until another begins, so a shot that lands late still counts for it,
// but one that lands after a dash has begun counts as the dash. When several begin in one frame
// the last test wins: air jump over dash over animator number.
void ArenaTracker::OnLateStep() {
  // The attack in use: a new attack number on the animator, a dash that began, an air jump.
  if (auto* a = animator.Get()) {
    // A return to 0 is stored too, so the run 0, 1, 1, 0, 1 is seen as two attacks.
    int attack = a->GetInt(game::CharacterController2D::ANIMATION_ATTACK);
    if (attack > 0 && attack != lastAttack_) current_ = attack;
    lastAttack_ = attack;
  }
  if (auto* ch = character.Get()) {
    if (ch->Dashing && !wasDashing_) current_ = 6;
    wasDashing_ = ch->Dashing;
    // A rise of the count is ignored, and so is a drop while standing on the ground.
    if (ch->extraJumps < lastJumps_ && !ch->collisions.onGround) current_ = 5;
    lastJumps_ = ch->extraJumps;
  }
  // Every enemy whose health fell, or that died, since the last frame took a blow.
  for (Watched& w : enemies) {
    // A counted kill is left out from then on, so later frames with isDead still set add nothing.
    if (w.dead) continue;
    auto* enemy = w.enemy.Get();
    auto* heal = enemy ? enemy->enemyHealManager.Get() : nullptr;
    if (!enemy || !heal) continue;
    // A fall from 50 to 40 within a frame is one blow, however many hits made it up. A rise from
    // 40 to 45 is none, and 45 becomes the new mark. A death counts even if the health did not
    // fall.
    bool struck = heal->CurrentHeal < w.health || enemy->isDead;
    w.health = heal->CurrentHeal;
    if (!struck) continue;
    // The index is 0 until a first attack and must stay within 0 to 6, the seven entries of hits.
    ++hits[static_cast<size_t>(current_)];
    if (enemy->isDead) {
      w.dead = true;
      ++kills;
      killed.push_back(enemy->gameObject().name);
    }
  }
}

// The view points at a string literal, which lives as long as the program. Times are absolute, so
// moving the start, the enemies or the ledges changes what a key press meets. Key 5 is the dash
// that the tracker counts as attack 6; its attack 5 comes from the second press of space, in the
// air. From 22.00 to 56.30 the keys 1, 1, 3, 1, 4 repeat every 3.5 seconds, ten times over.
std::string_view ArenaDemoScript() {
  return R"(# The arena walk-through: each attack lands on the first enemies, timed for their
# approach, and the first five kinds are killed. The walker comes to the gate and takes attack 1.
2.50 press <Keyboard>/1
2.60 release <Keyboard>/1
# A few steps on: the skeleton flies down from its ledge and takes the blast (2), then the
# stun shot (3).
4.00 press <Keyboard>/rightArrow
4.71 release <Keyboard>/rightArrow
8.60 press <Keyboard>/2
8.70 release <Keyboard>/2
9.80 press <Keyboard>/3
9.90 release <Keyboard>/3
# Up to the next ledge: the wind shot (4) reaches the bandit before it notices the player.
11.00 press <Keyboard>/rightArrow
11.75 release <Keyboard>/rightArrow
13.20 press <Keyboard>/4
13.30 release <Keyboard>/4
# Over the ledge, and a dash (attack 6) through the bandit coming on.
15.00 press <Keyboard>/rightArrow
15.00 press <Keyboard>/space
15.40 release <Keyboard>/space
15.73 release <Keyboard>/rightArrow
16.10 press <Keyboard>/5
16.30 release <Keyboard>/5
# The ogre flies down from its ledge: a short hop and an air jump (attack 5) beside it.
21.20 press <Keyboard>/space
21.26 release <Keyboard>/space
21.34 press <Keyboard>/space
21.40 release <Keyboard>/space
# Then stand and fight: attacks 1, 3 and 4 at a steady pace, the energy refilling between
# them, for the brute that comes down (kind 7).
22.00 press <Keyboard>/1
22.08 release <Keyboard>/1
22.70 press <Keyboard>/1
22.78 release <Keyboard>/1
23.40 press <Keyboard>/3
23.48 release <Keyboard>/3
24.10 press <Keyboard>/1
24.18 release <Keyboard>/1
24.80 press <Keyboard>/4
24.88 release <Keyboard>/4
25.50 press <Keyboard>/1
25.58 release <Keyboard>/1
26.20 press <Keyboard>/1
26.28 release <Keyboard>/1
26.90 press <Keyboard>/3
26.98 release <Keyboard>/3
27.60 press <Keyboard>/1
27.68 release <Keyboard>/1
28.30 press <Keyboard>/4
28.38 release <Keyboard>/4
29.00 press <Keyboard>/1
29.08 release <Keyboard>/1
29.70 press <Keyboard>/1
29.78 release <Keyboard>/1
30.40 press <Keyboard>/3
30.48 release <Keyboard>/3
31.10 press <Keyboard>/1
31.18 release <Keyboard>/1
31.80 press <Keyboard>/4
31.88 release <Keyboard>/4
32.50 press <Keyboard>/1
32.58 release <Keyboard>/1
33.20 press <Keyboard>/1
33.28 release <Keyboard>/1
33.90 press <Keyboard>/3
33.98 release <Keyboard>/3
34.60 press <Keyboard>/1
34.68 release <Keyboard>/1
35.30 press <Keyboard>/4
35.38 release <Keyboard>/4
36.00 press <Keyboard>/1
36.08 release <Keyboard>/1
36.70 press <Keyboard>/1
36.78 release <Keyboard>/1
37.40 press <Keyboard>/3
37.48 release <Keyboard>/3
38.10 press <Keyboard>/1
38.18 release <Keyboard>/1
38.80 press <Keyboard>/4
38.88 release <Keyboard>/4
39.50 press <Keyboard>/1
39.58 release <Keyboard>/1
40.20 press <Keyboard>/1
40.28 release <Keyboard>/1
40.90 press <Keyboard>/3
40.98 release <Keyboard>/3
41.60 press <Keyboard>/1
41.68 release <Keyboard>/1
42.30 press <Keyboard>/4
42.38 release <Keyboard>/4
43.00 press <Keyboard>/1
43.08 release <Keyboard>/1
43.70 press <Keyboard>/1
43.78 release <Keyboard>/1
44.40 press <Keyboard>/3
44.48 release <Keyboard>/3
45.10 press <Keyboard>/1
45.18 release <Keyboard>/1
45.80 press <Keyboard>/4
45.88 release <Keyboard>/4
46.50 press <Keyboard>/1
46.58 release <Keyboard>/1
47.20 press <Keyboard>/1
47.28 release <Keyboard>/1
47.90 press <Keyboard>/3
47.98 release <Keyboard>/3
48.60 press <Keyboard>/1
48.68 release <Keyboard>/1
49.30 press <Keyboard>/4
49.38 release <Keyboard>/4
50.00 press <Keyboard>/1
50.08 release <Keyboard>/1
50.70 press <Keyboard>/1
50.78 release <Keyboard>/1
51.40 press <Keyboard>/3
51.48 release <Keyboard>/3
52.10 press <Keyboard>/1
52.18 release <Keyboard>/1
52.80 press <Keyboard>/4
52.88 release <Keyboard>/4
53.50 press <Keyboard>/1
53.58 release <Keyboard>/1
54.20 press <Keyboard>/1
54.28 release <Keyboard>/1
54.90 press <Keyboard>/3
54.98 release <Keyboard>/3
55.60 press <Keyboard>/1
55.68 release <Keyboard>/1
56.30 press <Keyboard>/4
56.38 release <Keyboard>/4
# On over the step to the next ledge, and attack 1 until the mirrored brute (kind 8) falls:
# the first five kinds are down.
56.88 press <Keyboard>/rightArrow
57.18 press <Keyboard>/space
57.58 release <Keyboard>/space
58.08 release <Keyboard>/rightArrow
58.38 press <Keyboard>/1
58.46 release <Keyboard>/1
59.08 press <Keyboard>/1
59.16 release <Keyboard>/1
59.78 press <Keyboard>/4
59.86 release <Keyboard>/4
60.48 press <Keyboard>/1
60.56 release <Keyboard>/1
61.18 press <Keyboard>/1
61.26 release <Keyboard>/1
# Each blow of the brute knocks the player back a little: a step forward after it.
61.45 press <Keyboard>/rightArrow
61.49 release <Keyboard>/rightArrow
61.88 press <Keyboard>/3
61.96 release <Keyboard>/3
62.58 press <Keyboard>/1
62.65 press <Keyboard>/rightArrow
62.69 release <Keyboard>/rightArrow
62.66 release <Keyboard>/1
63.28 press <Keyboard>/1
63.36 release <Keyboard>/1
63.65 press <Keyboard>/rightArrow
63.69 release <Keyboard>/rightArrow
63.98 press <Keyboard>/1
64.06 release <Keyboard>/1
64.68 press <Keyboard>/1
64.76 release <Keyboard>/1
64.95 press <Keyboard>/rightArrow
64.99 release <Keyboard>/rightArrow
65.38 press <Keyboard>/1
65.46 release <Keyboard>/1
66.08 press <Keyboard>/1
66.16 release <Keyboard>/1
)";
}

}  // namespace content
