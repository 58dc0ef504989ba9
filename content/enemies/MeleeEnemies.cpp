#include "content/enemies/MeleeEnemies.h"

#include <functional>

#include "content/combat/CombatTemplates.h"
#include "content/enemies/EnemyLook.h"
#include "content/enemies/EnemyParts.h"
#include "engine/physics/Physics.h"
#include "game/enemies/Ememy_13_Controller.h"
#include "game/enemies/Ememy_15_Controller.h"
#include "game/enemies/Ememy_16_Controller.h"
#include "game/enemies/Ememy_17_Controller.h"
#include "game/enemies/Ememy_1Controller.h"
#include "game/enemies/Ememy_2_Controller.h"
#include "game/enemies/Ememy_5_Controller.h"
#include "game/enemies/Ememy_7_Controller.h"
#include "game/enemies/Ememy_8_Controller.h"
#include "game/enemies/Ememy_9_Controller.h"

namespace content {

namespace {

using game::MeleeEnemyController;

// The authored values of one kind. Health and damage are before the level scaling (health
// times 3 L, damage times 1 + 1.5 L on level L). The reach is set so that a strike lands on a
// player standing at EnemyAttackDistance: the circle's far edge (MeleAttackOffset +
// attackRange) reaches past the near side of the player's box.
struct MeleeKind {
  int number;
  const char* sprite;
  int framePixels;
  engine::Vec2 size;  // the body's box, standing on the cell's floor
  float startHeal;
  float EnemyShield;
  float EnemyAttackDistance;
  float MoveSpeed;
  float MoveDistance;
  float AttackDelaySecondByAnimation;
  float HurtDelaySecond;
  float AttackSpeed;
  float Damage;
  float attackRange;
  float MeleAttackOffset;
  float attackHeight;  // the attack point's local y
  int strikes;         // strikes one hit shows
  std::function<MeleeEnemyController&(engine::GameObject&)> add;
};

template <class T>
MeleeEnemyController& Add(engine::GameObject& o) {
  return o.AddBehaviour<T>();
}

// Walkers (kinds 1, 2 and 5) are small and quick; brutes are big, slow, hard to kill and hit
// hard. Kind 8 strikes on its world-left side: its circle is wide enough to reach a player
// close on its right as well.
const std::vector<MeleeKind>& Kinds() {
  static const std::vector<MeleeKind> kinds = {
      // number sprite px size heal shield reach speed sight delay hurt windup damage range offset y strikes
      {1, "enemy_1", 16, {0.6f, 0.85f}, 4, 5, 1.0f, 2.5f, 7, 0.35f, 0.30f, 0.40f, 1.0f, 0.50f, 0.60f, 0.0f, 1,
       Add<game::Ememy_1Controller>},
      {2, "enemy_2", 16, {0.55f, 0.9f}, 5, 10, 1.1f, 2.0f, 8, 0.40f, 0.30f, 0.50f, 1.2f, 0.50f, 0.70f, 0.0f, 1,
       Add<game::Ememy_2_Controller>},
      {5, "enemy_5", 16, {0.6f, 0.85f}, 4, 8, 1.0f, 3.5f, 9, 0.25f, 0.25f, 0.30f, 0.9f, 0.45f, 0.60f, 0.0f, 1,
       Add<game::Ememy_5_Controller>},
      {7, "enemy_7", 24, {1.0f, 1.2f}, 9, 20, 1.4f, 1.6f, 8, 0.60f, 0.40f, 0.60f, 2.0f, 0.70f, 0.80f, 0.1f, 1,
       Add<game::Ememy_7_Controller>},
      {8, "enemy_8", 24, {0.9f, 1.3f}, 10, 25, 1.3f, 2.2f, 9, 0.50f, 0.35f, 0.50f, 2.2f, 1.45f, 0.30f, 0.1f, 1,
       Add<game::Ememy_8_Controller>},
      {9, "enemy_9", 24, {1.0f, 1.2f}, 14, 40, 1.3f, 1.2f, 7, 0.70f, 0.50f, 0.70f, 2.6f, 0.70f, 0.80f, 0.1f, 1,
       Add<game::Ememy_9_Controller>},
      {13, "enemy_13", 24, {0.8f, 1.3f}, 12, 35, 1.3f, 2.4f, 10, 0.45f, 0.30f, 0.50f, 1.6f, 0.65f, 0.75f, 0.1f, 2,
       Add<game::Ememy_13_Controller>},
      {15, "enemy_15", 24, {1.0f, 1.25f}, 15, 30, 1.5f, 1.8f, 9, 0.60f, 0.40f, 0.60f, 2.8f, 0.75f, 0.90f, 0.1f, 1,
       Add<game::Ememy_15_Controller>},
      {16, "enemy_16", 24, {1.0f, 1.25f}, 16, 50, 1.5f, 1.5f, 9, 0.65f, 0.45f, 0.60f, 3.0f, 0.80f, 0.90f, 0.1f, 1,
       Add<game::Ememy_16_Controller>},
      {17, "enemy_17", 32, {1.3f, 1.7f}, 20, 60, 1.8f, 2.6f, 11, 0.55f, 0.40f, 0.55f, 3.4f, 0.90f, 1.10f, 0.2f, 1,
       Add<game::Ememy_17_Controller>},
  };
  return kinds;
}

engine::Template MakeKind(engine::Engine& e, const MeleeKind& k) {
  engine::Template t = MakeWalkingEnemy(e, EnemyName(k.number), k.size, k.startHeal);
  AddEnemyLook(t, k.sprite, k.framePixels, {.strikes = k.strikes});
  engine::GameObject& point = e.CreateTemplateChild(*t, "AttackPoint");
  point.transform().SetLocalPosition({k.MeleAttackOffset, k.attackHeight});
  MeleeEnemyController& c = k.add(*t);
  SetEnemyTuning(e, c, k);
  c.attackRange = k.attackRange;
  c.EnemylayerMask = engine::LayerMask::FromNames({"Character"});
  c.AttackPoint = point.SelfRef();
  c.MeleAttackOffset = k.MeleAttackOffset;
  return t;
}

}  // namespace

const std::vector<int>& MeleeEnemyKinds() {
  static const std::vector<int> numbers = KindNumbers(Kinds());
  return numbers;
}

std::map<std::string, engine::Template> MakeMeleeEnemyTemplates(engine::Engine& e) {
  std::map<std::string, engine::Template> out;
  for (const MeleeKind& k : Kinds()) out[EnemyName(k.number)] = MakeKind(e, k);
  return out;
}

}  // namespace content
