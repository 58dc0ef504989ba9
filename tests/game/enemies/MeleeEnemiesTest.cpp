// The melee chasers on the templates content builds for them: the chaser decision at the edges
// of MoveDistance and EnemyAttackDistance, the strike that lands on a player standing in reach
// on either side, the mirrored strike of kind 8, the double strike of kind 13, the picture
// following the attack cycle, and templates missing a part or holding odd values.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "content/enemies/EnemyParts.h"
#include "content/enemies/EnemyLook.h"
#include "content/enemies/MeleeEnemies.h"
#include "content/player/PlayerBuilder.h"
#include "content/player/PlayerHealth.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/EnemyHealManager.h"
#include "game/combat/HealManager.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/Ememy_13_Controller.h"
#include "game/enemies/Ememy_8_Controller.h"
#include "game/enemies/MeleeEnemyController.h"
#include "game/physics/PhysicsConfig.h"
#include "game/enemies/EnemyWorld.h"

namespace {

using engine::Vec2;
using game::MeleeEnemyController;

using enemytest::kFrame;

struct MeleeWorld : enemytest::EnemyWorld<MeleeEnemyController> {
  MeleeWorld() : EnemyWorld(content::MakeMeleeEnemyTemplates) {}

  // Kind `number` standing on the floor at x = 0, settled with the target far away.
  MeleeEnemyController& Spawn(int number) { return SpawnNamed(content::EnemyName(number)); }
  // The target `dx` to the side of the enemy, level with it: the distance is exactly |dx|.
  void PlaceTarget(const MeleeEnemyController& enemy, float dx) {
    Vec2 at = enemy.transform().Position();
    target->transform().SetPosition({at.x + dx, at.y});
  }
  static content::EnemyAnimation& Look(MeleeEnemyController& e) {
    return *static_cast<content::EnemyAnimation*>(e.GetBehaviour<engine::Animator>()->Controller());
  }
};

// ------------------------------------------------------------------ the templates

// Every kind as content builds it: the parts the enemy base and the level generator need, and
// authored values inside their bounds (the mirrored and the stone kinds reach less far).
TEST_F(MeleeWorld, EveryKindIsBuiltWithItsPartsAndAuthoredValuesInBounds) {
  ASSERT_EQ(content::MeleeEnemyKinds(), (std::vector<int>{1, 2, 5, 7, 8, 9, 13, 15, 16, 17}));
  std::map<std::string, std::string> classes;
  for (int number : content::MeleeEnemyKinds()) {
    SCOPED_TRACE(number);
    const engine::Template& t = templates.at(content::EnemyName(number));
    EXPECT_EQ(t->tag, "Enemy");
    EXPECT_EQ(t->Layer(), engine::NameToLayer("Enemy"));
    auto* box = t->GetBehaviour<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // The box stands on the floor of the enemy's cell.
    EXPECT_NEAR(box->offset.y - box->size.y * 0.5f, -0.5f, 1e-5f);
    ASSERT_NE(t->GetBehaviour<engine::Rigidbody2D>(), nullptr);
    EXPECT_EQ(t->GetBehaviour<engine::Rigidbody2D>()->bodyType, engine::BodyType::Dynamic);
    auto* health = t->GetBehaviour<game::EnemyHealManager>();
    ASSERT_NE(health, nullptr);
    EXPECT_GT(health->StartHeal, 0.0f);
    EXPECT_TRUE(health->healManagerDto.HealBar);
    ASSERT_NE(t->GetBehaviour<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(t->GetBehaviour<engine::SpriteRenderer>()->sprite, nullptr);
    ASSERT_NE(t->GetBehaviour<engine::Animator>(), nullptr);
    EXPECT_NE(dynamic_cast<content::EnemyAnimation*>(t->GetBehaviour<engine::Animator>()->Controller()), nullptr);

    auto* k = t->GetBehaviour<MeleeEnemyController>();
    ASSERT_NE(k, nullptr);
    classes[k->TypeName()] = content::EnemyName(number);
    ASSERT_TRUE(k->AttackPoint);
    EXPECT_EQ(k->AttackPoint->transform().Parent(), &t->transform());
    EXPECT_EQ(k->EnemylayerMask, engine::LayerMask::FromNames({"Character"}));
    EXPECT_GE(k->EnemyShield, 5.0f);
    EXPECT_LE(k->EnemyShield, 90.0f);
    EXPECT_GE(k->EnemyAttackDistance, 1.0f);
    EXPECT_LE(k->EnemyAttackDistance, 15.0f);
    EXPECT_GT(k->MoveDistance, k->EnemyAttackDistance);
    EXPECT_GE(k->MoveSpeed, 1.0f);
    EXPECT_LE(k->MoveSpeed, 9.0f);
    for (float seconds : {k->AttackDelaySecondByAnimation, k->HurtDelaySecond}) {
      EXPECT_GE(seconds, 0.1f);
      EXPECT_LE(seconds, 2.0f);
    }
    EXPECT_GE(k->MeleAttackOffset, 0.1f);
    EXPECT_LE(k->MeleAttackOffset, number == 8 || number == 9 ? 2.0f : 3.0f);
    EXPECT_GT(k->attackRange, 0.0f);
    EXPECT_GT(k->Damage, 0.0f);
  }
  EXPECT_EQ(classes, (std::map<std::string, std::string>{{"Ememy_1Controller", "Enemy_1"},
                                                         {"Ememy_2_Controller", "Enemy_2"},
                                                         {"Ememy_5_Controller", "Enemy_5"},
                                                         {"Ememy_7_Controller", "Enemy_7"},
                                                         {"Ememy_8_Controller", "Enemy_8"},
                                                         {"Ememy_9_Controller", "Enemy_9"},
                                                         {"Ememy_13_Controller", "Enemy_13"},
                                                         {"Ememy_15_Controller", "Enemy_15"},
                                                         {"Ememy_16_Controller", "Enemy_16"},
                                                         {"Ememy_17_Controller", "Enemy_17"}}));
  // Each kind has a picture of its own: ten frames of its own strip.
  std::map<const engine::Texture*, int> strips;
  for (auto& [name, t] : templates) ++strips[t->GetBehaviour<engine::SpriteRenderer>()->sprite->texture.get()];
  EXPECT_EQ(strips.size(), templates.size());
  for (auto& [texture, count] : strips) {
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), content::kEnemyFrameCount * texture->Height());
  }
  Spawn(1);
  EXPECT_EQ(Errors(), 0);
}

// ------------------------------------------------------------------ the chaser decision

// For every kind, with the target level with it at a distance measured in the kind's own
// MoveDistance (M) and EnemyAttackDistance (A): beyond A and inside M it walks toward the
// target at its speed; at A exactly it starts an attack and stays; at M and beyond it does
// nothing; stunned or hurt it neither approaches nor starts an attack.
TEST_F(MeleeWorld, ChasersApproachInsideMoveDistanceAndAttackWithinReach) {
  enum Gate { kFree, kStunned, kHurt };
  struct Case {
    const char* what;
    float between;  // 0: at A, 1: at M, 2: M + 1; in between: a fraction from A to M
    Gate gate;
    bool approaches, attacks;
  } cases[] = {
      {"halfway between reach and sight", 0.5f, kFree, true, false},
      {"exactly at EnemyAttackDistance", 0.0f, kFree, false, true},
      {"exactly at MoveDistance", 1.0f, kFree, false, false},
      {"beyond MoveDistance", 2.0f, kFree, false, false},
      {"stunned, halfway", 0.5f, kStunned, false, false},
      {"hurt, halfway", 0.5f, kHurt, false, false},
      {"stunned, in reach", 0.0f, kStunned, false, false},
      {"hurt, in reach", 0.0f, kHurt, false, false},
  };
  for (int number : content::MeleeEnemyKinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(content::EnemyName(number) + ": " + c.what);
      MeleeEnemyController& e = Spawn(number);
      float A = e.EnemyAttackDistance, M = e.MoveDistance;
      float d = c.between == 0.0f ? A : c.between == 1.0f ? M : c.between == 2.0f ? M + 1.0f : A + (M - A) * c.between;
      for (float side : {1.0f, -1.0f}) {
        e.IsStun = c.gate == kStunned;
        e.isHurt = c.gate == kHurt;
        e.hasAttack = false;
        Vec2 before = e.transform().Position();
        int walks = Walks(e);
        PlaceTarget(e, side * d);
        Frame();
        Vec2 after = e.transform().Position();
        // Turned toward the target: its local x axis points at it.
        EXPECT_EQ(e.transform().Right().x, side);
        if (c.approaches) {
          EXPECT_NEAR(after.x - before.x, side * e.MoveSpeed * kFrame, 1e-4f);
          EXPECT_EQ(Walks(e), walks + 1);
        } else {
          EXPECT_EQ(after.x, before.x);
          EXPECT_EQ(Walks(e), walks);
        }
        EXPECT_EQ(e.hasAttack, c.attacks);
      }
      engine.RemoveNow(e.gameObject());
    }
  }
}

// ------------------------------------------------------------------ the strikes

// A target standing at the kind's EnemyAttackDistance, on either side, takes the first strike:
// the enemy's level-scaled Damage less the target's 3 % shield, and one "hit" line.
TEST_F(MeleeWorld, EveryKindStrikesATargetStandingInReachOnEitherSide) {
  for (int number : content::MeleeEnemyKinds()) {
    for (float side : {1.0f, -1.0f}) {
      SCOPED_TRACE(content::EnemyName(number) + (side > 0 ? " right" : " left"));
      MeleeEnemyController& e = Spawn(number);
      auto& health = TargetHealth();
      health.CurrentHeal = health.StartHeal;
      log.Clear();
      PlaceTarget(e, side * e.EnemyAttackDistance);
      float full = health.CurrentHeal;
      // Wind-up, confirmation, animation delay: the strike lands then, not before.
      For(e.AttackSpeed + e.AttackDelaySecondByAnimation - 2 * kFrame);
      EXPECT_EQ(health.CurrentHeal, full);
      For(5 * kFrame);
      EXPECT_NEAR(full - health.CurrentHeal, e.Damage * 0.97f, 1e-3f);
      EXPECT_EQ(log.Count(engine::LogLevel::Info, "hit"), 1);
      engine.RemoveNow(e.gameObject());
    }
  }
}

// The plain melee kinds put their attack point ahead of them; kind 8 puts it on its world-left
// side whichever way it faces, so a narrow circle of its misses a target on its right.
TEST_F(MeleeWorld, KindEightStrikesOnItsWorldLeftWhicheverWayItFaces) {
  for (int number : {7, 8}) {
    MeleeEnemyController& e = Spawn(number);
    e.IsStun = true;  // no wind-ups of its own: the test strikes
    for (float side : {1.0f, -1.0f}) {
      SCOPED_TRACE(content::EnemyName(number) + (side > 0 ? " facing right" : " facing left"));
      PlaceTarget(e, side * 5.0f);
      Frame();
      e.Attack();
      float ahead = e.AttackPoint->transform().Position().x - e.transform().Position().x;
      EXPECT_NEAR(ahead, number == 8 ? -e.MeleAttackOffset : side * e.MeleAttackOffset, 1e-5f);
    }
    engine.RemoveNow(e.gameObject());
  }

  MeleeEnemyController& e = Spawn(8);
  e.IsStun = true;
  e.attackRange = 0.4f;
  auto& health = TargetHealth();
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side > 0 ? "target on the right" : "target on the left");
    health.CurrentHeal = health.StartHeal;
    PlaceTarget(e, side * (e.MeleAttackOffset + 0.3f));
    Frame();
    e.Attack();
    EXPECT_EQ(health.CurrentHeal < health.StartHeal, side < 0);
  }
}

// Kind 13 strikes at once and again half a second later; a hurt window open at that moment
// cancels the second strike, and so does death.
TEST_F(MeleeWorld, KindThirteenStrikesTwiceUnlessHurtOrDeadInBetween) {
  enum Between { kNothing, kHurtAtOnce, kHurtCoveringTheSecond, kKilled };
  struct Case {
    const char* what;
    Between between;
    int strikes;
  } cases[] = {
      {"left alone", kNothing, 2},
      {"hurt at once, window over before the second", kHurtAtOnce, 2},
      {"hurt with the window open at the second", kHurtCoveringTheSecond, 1},
      {"killed in between", kKilled, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& e = static_cast<game::Ememy_13_Controller&>(Spawn(13));
    ASSERT_LT(e.HurtDelaySecond, game::Ememy_13_Controller::kSecondStrikeDelay);
    e.IsStun = true;  // no wind-ups of its own: the test strikes
    PlaceTarget(e, e.EnemyAttackDistance);
    auto& health = TargetHealth();
    health.CurrentHeal = health.StartHeal;
    float blow = e.Damage * 0.97f;
    e.Attack();
    EXPECT_NEAR(health.StartHeal - health.CurrentHeal, blow, 1e-3f);
    if (c.between == kHurtAtOnce) e.GetDamage(1.0f, e.transform().Position(), false);
    For(game::Ememy_13_Controller::kSecondStrikeDelay - e.HurtDelaySecond * 0.5f);
    if (c.between == kHurtCoveringTheSecond) e.GetDamage(1.0f, e.transform().Position(), false);
    if (c.between == kKilled) e.GetDamage(1e6f, e.transform().Position(), false);
    For(e.HurtDelaySecond);
    EXPECT_NEAR(health.StartHeal - health.CurrentHeal, blow * static_cast<float>(c.strikes), 1e-3f);
    engine.RemoveNow(e.gameObject());
  }
}

// A walker strikes the player content builds: 70 health and a 3 % shield from the saved levels,
// a blow of its level-1 damage 1 x 2.5 less the shield, and the hurt flash on its picture.
TEST_F(MeleeWorld, AWalkerStrikesThePlayerContentBuilds) {
  engine.RemoveNow(*target);
  content::PlayerHud hud = content::AddPlayerHud(scene);
  content::AddGameOverController(scene, hud);
  content::AddCameraFader(scene);
  engine::GameObject& player = content::AddPlayer(scene, {3, 0}, hud);
  target = &player;
  Frame(3);
  auto* health = player.GetBehaviour<game::HealManager>();
  ASSERT_NE(health, nullptr);
  ASSERT_EQ(health->StartHeal, 70.0f);
  MeleeEnemyController& e = Spawn(1);
  ASSERT_EQ(e.Damage, 2.5f);
  // The player stands on the floor inside the walker's reach; it walks no nearer.
  player.transform().SetPosition({e.EnemyAttackDistance - 0.2f, content::kPlayerSize.y * 0.5f});
  For(e.AttackSpeed + e.AttackDelaySecondByAnimation + 3 * kFrame);
  EXPECT_NEAR(health->CurrentHeal, 70.0f - 2.5f * 0.97f, 1e-3f);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "hit"), 1);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// ------------------------------------------------------------------ the picture

// The picture follows the attack cycle: the wind-up frame from the "attack" trigger until the
// hit, the strike frame at the hit (twice for kind 13), the hurt frame for a blow survived,
// the dead frame for good, the walk cycle while approaching.
TEST_F(MeleeWorld, ThePictureFollowsTheAttackCycle) {
  for (int number : {1, 13}) {
    SCOPED_TRACE(content::EnemyName(number));
    MeleeEnemyController& e = Spawn(number);
    auto& look = Look(e);
    EXPECT_LE(look.CurrentFrame(), content::kIdleFrame + 1);
    PlaceTarget(e, (e.EnemyAttackDistance + e.MoveDistance) * 0.5f);
    Frame(2);
    EXPECT_GE(look.CurrentFrame(), content::kWalkFrame);
    EXPECT_LT(look.CurrentFrame(), content::kWindUpFrame);

    PlaceTarget(e, e.EnemyAttackDistance);
    For(e.AttackSpeed + 3 * kFrame);
    EXPECT_EQ(look.CurrentFrame(), content::kWindUpFrame);
    auto& health = TargetHealth();
    float full = health.CurrentHeal;
    int strikesSeen = 0;
    bool striking = false;
    for (int i = 0; i < 60; ++i) {
      Frame();
      bool now = look.CurrentFrame() == content::kStrikeFrame;
      if (now && !striking) {
        // The frame shows the blow landing (within a frame of it).
        ++strikesSeen;
        Frame();
        now = look.CurrentFrame() == content::kStrikeFrame;
        EXPECT_LT(health.CurrentHeal, full);
        full = health.CurrentHeal;
      }
      striking = now;
      if (strikesSeen == (number == 13 ? 2 : 1) && !now) break;
    }
    EXPECT_EQ(strikesSeen, number == 13 ? 2 : 1);

    PlaceTarget(e, e.MoveDistance + 1.0f);
    e.GetDamage(0.5f, e.transform().Position(), false);
    Frame();
    EXPECT_EQ(look.CurrentFrame(), content::kHurtFrame);
    e.GetDamage(1e6f, e.transform().Position(), false);
    For(1.0f);
    EXPECT_EQ(look.CurrentFrame(), content::kDeadFrame);
  }
}

// ------------------------------------------------------------------ bad input

// A template without its attack point names the object and the field once and stays inert;
// a circle of no size and a negative damage strike without harm or NaN.
TEST_F(MeleeWorld, OddTemplatesStayInertOrHarmlessWithoutNaN) {
  engine::Template& noPoint = templates.at("Enemy_1");
  noPoint->name = "Pointless";
  noPoint->GetBehaviour<MeleeEnemyController>()->AttackPoint = {};
  MeleeEnemyController& inert = Spawn(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Pointless: Ememy_1Controller has no AttackPoint"), 1);
  EXPECT_EQ(Errors(), 1);
  Vec2 at = inert.transform().Position();
  PlaceTarget(inert, inert.EnemyAttackDistance + 1.0f);
  For(0.5f);
  PlaceTarget(inert, inert.EnemyAttackDistance);
  For(2.0f);
  EXPECT_EQ(inert.transform().Position().x, at.x);
  EXPECT_FALSE(inert.hasAttack);
  inert.Attack();
  EXPECT_EQ(TargetHealth().CurrentHeal, TargetHealth().StartHeal);
  engine.RemoveNow(inert.gameObject());

  struct Case {
    const char* what;
    float attackRange, damage;
    bool hits;
  } cases[] = {
      {"a circle of no size", 0.0f, 1.0f, false},
      {"a negative damage", 0.5f, -1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    MeleeEnemyController& e = Spawn(2);
    e.IsStun = true;
    e.attackRange = c.attackRange;
    e.Damage = c.damage;
    PlaceTarget(e, e.EnemyAttackDistance);
    Frame();
    e.Attack();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "hit"), c.hits ? 1 : 0);
    EXPECT_TRUE(std::isfinite(TargetHealth().CurrentHeal));
    EXPECT_EQ(Errors(), 0);
    engine.RemoveNow(e.gameObject());
  }
}

}  // namespace
