// The shooting chasers on the templates content builds for them: the chaser decision at the
// edges of MoveDistance and EnemyAttackDistance, the straight shot aimed at the player on
// either side and at any height, the lobbed shot's impulse growing with the distance, a player
// standing on the muzzle, and templates missing their projectile or muzzle.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/enemies/ShooterEnemies.h"
#include "content/player/PlayerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/HealManager.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/Ememy_14_Controller.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/enemies/ShooterEnemyController.h"
#include "game/physics/PhysicsConfig.h"
#include "game/enemies/EnemyWorld.h"

namespace {

using engine::Vec2;
using game::EnemyBulletController;
using game::ShooterEnemyController;

using enemytest::kFrame;

struct ShooterWorld : enemytest::EnemyWorld<ShooterEnemyController> {
  ShooterWorld() : EnemyWorld(content::MakeShooterEnemyTemplates) {}

  // Kind `number` standing on the floor at x = 0, settled with the target far away.
  ShooterEnemyController& Spawn(int number) { return SpawnNamed("Enemy_" + std::to_string(number)); }
  void PlaceTarget(const ShooterEnemyController& enemy, Vec2 offset) {
    target->transform().SetPosition(enemy.transform().Position() + offset);
  }
  // The live projectiles.
  std::vector<EnemyBulletController*> Bullets() {
    std::vector<EnemyBulletController*> out;
    for (auto& o : scene.Objects())
      if (auto* b = o->GetBehaviour<EnemyBulletController>()) out.push_back(b);
    return out;
  }
};

const std::vector<int> kKinds = {3, 4, 14};

// ------------------------------------------------------------------ the templates

TEST_F(ShooterWorld, EveryKindIsBuiltWithItsPartsAndAuthoredValuesInBounds) {
  ASSERT_EQ(content::ShooterEnemyKinds(), kKinds);
  const std::map<int, std::string> classes = {
      {3, "Ememy_3_Controller"}, {4, "Ememy_4_Controller"}, {14, "Ememy_14_Controller"}};
  for (int number : kKinds) {
    SCOPED_TRACE(number);
    const engine::Template& t = templates.at("Enemy_" + std::to_string(number));
    auto* k = t->GetBehaviour<ShooterEnemyController>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->TypeName(), classes.at(number));
    EXPECT_EQ(t->tag, "Enemy");
    ASSERT_TRUE(k->Bullet);
    auto* bullet = k->Bullet->GetBehaviour<EnemyBulletController>();
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->DestroyEffect);
    EXPECT_GE(bullet->DestroyTime, 0.1f);
    EXPECT_LE(bullet->DestroyTime, 1.5f);
    auto* bulletCollider = k->Bullet->GetBehaviour<engine::Collider2D>();
    ASSERT_NE(bulletCollider, nullptr);
    EXPECT_FALSE(bulletCollider->isTrigger);
    EXPECT_NE(k->Bullet->GetBehaviour<engine::Rigidbody2D>(), nullptr);
    ASSERT_NE(k->StartBulletPosition.Get(), nullptr);
    EXPECT_EQ(k->StartBulletPosition.Get()->transform().Parent(), &t->transform());
    EXPECT_GE(k->EnemyShield, 5.0f);
    EXPECT_LE(k->EnemyShield, 90.0f);
    EXPECT_GE(k->EnemyAttackDistance, 1.0f);
    EXPECT_LE(k->EnemyAttackDistance, 15.0f);
    EXPECT_GT(k->MoveDistance, k->EnemyAttackDistance);
    EXPECT_GE(k->MoveSpeed, 1.0f);
    EXPECT_LE(k->MoveSpeed, 9.0f);
    for (float v : {k->AttackDelaySecondByAnimation, k->HurtDelaySecond}) {
      EXPECT_GE(v, 0.1f);
      EXPECT_LE(v, 2.0f);
    }
    if (number == 14) {
      EXPECT_GT(static_cast<game::Ememy_14_Controller*>(k)->AddForce, 0.0f);
    }
  }
}

// ------------------------------------------------------------------ the decision

// At exactly EnemyAttackDistance a shooter starts an attack; at exactly MoveDistance it does
// nothing; between them it walks toward the player.
TEST_F(ShooterWorld, TheChaserDecisionAtTheEdgesOfItsDistances) {
  for (int number : kKinds) {
    SCOPED_TRACE(number);
    ShooterEnemyController& e = Spawn(number);
    Vec2 at = e.transform().Position();
    PlaceTarget(e, {e.MoveDistance, 0});
    int walks = Walks(e);
    Frame(5);
    EXPECT_EQ(Walks(e), walks);
    EXPECT_EQ(e.transform().Position().x, at.x);
    EXPECT_FALSE(e.hasAttack);

    PlaceTarget(e, {-(e.EnemyAttackDistance + 1.0f), 0});
    Frame();
    EXPECT_GT(Walks(e), walks);
    EXPECT_LT(e.transform().Position().x, at.x);
    EXPECT_FALSE(e.hasAttack);

    PlaceTarget(e, {e.EnemyAttackDistance, 0});
    Frame();
    EXPECT_TRUE(e.hasAttack);
    engine.RemoveNow(e.gameObject());
  }
}

// ------------------------------------------------------------------ the shots

// The straight shot leaves the muzzle toward the player whichever side and height the player
// is on, at 10 units per second, carrying the shooter's damage; kind 4 then writes "hit".
TEST_F(ShooterWorld, TheStraightShotFliesAtThePlayerWithTheShootersDamage) {
  const Vec2 offsets[] = {{5, 0}, {-5, 0}, {4, 3}, {-3, -0.4f}};
  for (int number : {3, 4}) {
    for (Vec2 offset : offsets) {
      SCOPED_TRACE(std::to_string(number) + " at " + std::to_string(offset.x) + "," + std::to_string(offset.y));
      log.Clear();
      ShooterEnemyController& e = Spawn(number);
      e.IsStun = true;  // no attack of its own meanwhile
      e.Damage = 3.25f;
      PlaceTarget(e, offset);
      Frame();
      Vec2 muzzle = e.StartBulletPosition.Get()->transform().Position();
      e.Attack();
      std::vector<EnemyBulletController*> shots = Bullets();
      ASSERT_EQ(shots.size(), 1u);
      EnemyBulletController& shot = *shots[0];
      EXPECT_EQ(shot.Damage, 3.25f);
      EXPECT_NEAR(shot.transform().Position().x, muzzle.x, 1e-4f);
      EXPECT_NEAR(shot.transform().Position().y, muzzle.y, 1e-4f);
      Vec2 toPlayer = (target->transform().Position() - muzzle).Normalized();
      Vec2 v = shot.GetBehaviour<engine::Rigidbody2D>()->velocity();
      EXPECT_NEAR(v.x, 10.0f * toPlayer.x, 1e-3f);
      EXPECT_NEAR(v.y, 10.0f * toPlayer.y, 1e-3f);
      EXPECT_EQ(log.Count(engine::LogLevel::Info, "hit"), number == 4 ? 1 : 0);
      engine.RemoveNow(shot.gameObject());
      engine.RemoveNow(e.gameObject());
    }
  }
}

// The stone is aimed 3 units above the player, with an impulse of the distance times
// AddForce: a player twice as far away gets twice the impulse.
TEST_F(ShooterWorld, TheLobbedShotThrowsHarderTheFartherThePlayer) {
  float speeds[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto& e = static_cast<game::Ememy_14_Controller&>(Spawn(14));
    e.IsStun = true;
    float d = 2.5f * static_cast<float>(i + 1);
    PlaceTarget(e, {-d, 0});
    Frame();
    Vec2 muzzle = e.StartBulletPosition.Get()->transform().Position();
    e.Attack();
    std::vector<EnemyBulletController*> shots = Bullets();
    ASSERT_EQ(shots.size(), 1u);
    Vec2 v = shots[0]->GetBehaviour<engine::Rigidbody2D>()->velocity();
    Vec2 aim = (target->transform().Position() + Vec2{0, 3} - muzzle).Normalized();
    EXPECT_NEAR(v.Normalized().x, aim.x, 1e-3f);
    EXPECT_NEAR(v.Normalized().y, aim.y, 1e-3f);
    speeds[i] = std::hypot(v.x, v.y);
    EXPECT_NEAR(speeds[i], d * e.AddForce, 1e-3f);
    engine.RemoveNow(shots[0]->gameObject());
    engine.RemoveNow(e.gameObject());
  }
  EXPECT_NEAR(speeds[1], 2.0f * speeds[0], 1e-3f);
}

// A player standing exactly on the muzzle leaves the aim as it was: the shot has a finite
// direction and position, nothing is NaN.
TEST_F(ShooterWorld, APlayerOnTheMuzzleGivesNoNaN) {
  for (int number : kKinds) {
    SCOPED_TRACE(number);
    ShooterEnemyController& e = Spawn(number);
    e.IsStun = true;
    Frame();
    engine::Transform& muzzle = e.StartBulletPosition.Get()->transform();
    Vec2 at = muzzle.Position();
    if (number == 14) at.y -= 3.0f;  // the thrower aims 3 units above the player
    target->transform().SetPosition(at);
    e.Attack();
    EXPECT_TRUE(std::isfinite(muzzle.LocalRotation()));
    for (EnemyBulletController* shot : Bullets()) {
      Vec2 v = shot->GetBehaviour<engine::Rigidbody2D>()->velocity();
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
    Frame(3);
    for (EnemyBulletController* shot : Bullets()) {
      Vec2 p = shot->transform().Position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      engine.RemoveNow(shot->gameObject());
    }
    EXPECT_TRUE(std::isfinite(TargetHealth().CurrentHeal));
    engine.RemoveNow(e.gameObject());
  }
}

// ------------------------------------------------------------------ bad input

// A template without its projectile or its muzzle names the object and the field once; the
// enemy still walks up to the player, and its hits fire nothing.
TEST_F(ShooterWorld, ATemplateMissingItsBulletOrMuzzleKeepsMovingWithoutShooting) {
  struct Case {
    const char* field;
    void (*strip)(ShooterEnemyController&);
  } cases[] = {
      {"Bullet", [](ShooterEnemyController& k) { k.Bullet = {}; }},
      {"StartBulletPosition", [](ShooterEnemyController& k) { k.StartBulletPosition = {}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    templates = content::MakeShooterEnemyTemplates(engine);
    engine::Template& t = templates.at("Enemy_3");
    t->name = "Unarmed";
    c.strip(*t->GetBehaviour<ShooterEnemyController>());
    log.Clear();
    ShooterEnemyController& e = Spawn(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("Unarmed: Ememy_3_Controller has no ") + c.field), 1);
    EXPECT_EQ(Errors(), 1);
    Vec2 at = e.transform().Position();
    PlaceTarget(e, {e.EnemyAttackDistance + 2.0f, 0});
    For(0.3f);
    EXPECT_GT(e.transform().Position().x, at.x);
    PlaceTarget(e, {e.EnemyAttackDistance - 0.5f, 0});
    For(2.0f);
    e.Attack();
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(TargetHealth().CurrentHeal, TargetHealth().StartHeal);
    EXPECT_EQ(Errors(), 1);
    engine.RemoveNow(e.gameObject());
  }
}

// The thrower's authored force lands its stone on a player anywhere from 2 units to its reach,
// on either side.
TEST_F(ShooterWorld, TheThrowersStoneReachesThePlayerAcrossItsReach) {
  for (float d : {2.0f, 4.5f, -6.0f}) {
    SCOPED_TRACE(d);
    ShooterEnemyController& e = Spawn(14);
    e.IsStun = true;
    PlaceTarget(e, {d, 0});
    Frame();
    float before = TargetHealth().CurrentHeal;
    e.Attack();
    For(1.5f);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_LT(TargetHealth().CurrentHeal, before);
    engine.RemoveNow(e.gameObject());
  }
}

}  // namespace
