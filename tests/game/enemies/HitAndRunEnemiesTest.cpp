// The hit-and-run imps on the templates content builds for them: approaching at
// EnemyAttackDistance, following for good once the player came within sight, the escaping
// strike with its log lines and its retreat above the player (ended by Escape or by ForceReset),
// removal at once when dead, a template without its attack point, and one short run of an imp
// striking, retreating and striking again.
#include <algorithm>
#include <vector>

#include "game/enemies/HitAndRunEnemyController.h"
#include "tests/game/enemies/HoverWorld.h"

namespace {

using game::HitAndRunEnemyController;
using hover_test::FlyerWorld;
using hover_test::kPost;
using hover_test::Vec2;

TEST_F(FlyerWorld, ImpsAreBuiltWithTheirPartsAndAuthoredValuesInBounds) {
  ASSERT_EQ(content::HitAndRunEnemyKinds(), (std::vector<int>{6, 19, 20, 21}));
  std::map<std::string, std::string> classes;
  for (int number : content::HitAndRunEnemyKinds()) {
    SCOPED_TRACE(number);
    const engine::Template& t = templates.at("Enemy_" + std::to_string(number));
    EXPECT_EQ(t->tag, "Enemy");
    EXPECT_EQ(t->Layer(), engine::NameToLayer("Enemy"));
    ASSERT_NE(t->GetBehaviour<engine::Rigidbody2D>(), nullptr);
    EXPECT_EQ(t->GetBehaviour<engine::Rigidbody2D>()->gravityScale, 0.0f);
    auto* k = t->GetBehaviour<HitAndRunEnemyController>();
    ASSERT_NE(k, nullptr);
    classes[k->TypeName()] = t->name;
    ASSERT_TRUE(k->AttackPoint);
    EXPECT_EQ(k->AttackPoint->transform().Parent(), &t->transform());
    EXPECT_EQ(k->EnemylayerMask, engine::LayerMask::FromNames({"Character"}));
    EXPECT_TRUE(k->AttackParticleEffect);
    EXPECT_GE(k->MeleAttackOffset, -1.0f);
    EXPECT_LE(k->MeleAttackOffset, 1.0f);
    EXPECT_GE(k->EnemyShield, 5.0f);
    EXPECT_LE(k->EnemyShield, 90.0f);
    EXPECT_GE(k->EnemyAttackDistance, 1.0f);
    EXPECT_LE(k->EnemyAttackDistance, 15.0f);
    EXPECT_GE(k->MoveSpeed, 1.0f);
    EXPECT_LE(k->MoveSpeed, 9.0f);
    EXPECT_GT(k->MoveDistance, k->EnemyAttackDistance);
    // A retreat 4 above the player stays inside ForceReset.
    EXPECT_GT(k->ForceReset, std::hypot(std::abs(k->EscapeOffset) + 1.0f, 4.0f));
    EXPECT_GT(k->EscapeSecond, 0.0f);
  }
  EXPECT_EQ(classes, (std::map<std::string, std::string>{{"Ememy_6_Controller", "Enemy_6"},
                                                         {"Enemy_19_Controller", "Enemy_19"},
                                                         {"Enemy_20_Controller", "Enemy_20"},
                                                         {"Enemy_21_Controller", "Enemy_21"}}));
  for (int number : content::HitAndRunEnemyKinds()) Spawn<HitAndRunEnemyController>(number);
  EXPECT_EQ(Errors(), 0);
}

// At EnemyAttackDistance exactly an imp approaches (a chaser would attack), just inside it it
// starts an attack; once the player came within sight it keeps following far beyond
// MoveDistance, where a fresh imp does nothing.
TEST_F(FlyerWorld, ImpsApproachAtReachAndFollowForGoodOnceTheySawThePlayer) {
  for (int number : content::HitAndRunEnemyKinds()) {
    SCOPED_TRACE(number);
    auto& e = Spawn<HitAndRunEnemyController>(number);
    PlaceTarget(e.EnemyAttackDistance);
    int walks = Walks(e);
    Frame();
    EXPECT_NE(e.transform().Position(), kPost);
    EXPECT_GT(Walks(e), walks);
    EXPECT_FALSE(e.hasAttack);
    EXPECT_TRUE(e.followPlayer);
    engine.RemoveNow(e.gameObject());

    auto& close = Spawn<HitAndRunEnemyController>(number);
    PlaceTarget(close.EnemyAttackDistance * 0.9f);
    Frame();
    EXPECT_EQ(close.transform().Position(), kPost);
    EXPECT_TRUE(close.hasAttack);
    engine.RemoveNow(close.gameObject());

    auto& fresh = Spawn<HitAndRunEnemyController>(number);
    PlaceTarget(fresh.MoveDistance);
    Frame(3);
    EXPECT_EQ(fresh.transform().Position(), kPost);
    EXPECT_FALSE(fresh.followPlayer);
    PlaceTarget(fresh.MoveDistance - 1.0f);
    Frame();
    EXPECT_TRUE(fresh.followPlayer);
    PlaceTarget(fresh.MoveDistance * 5.0f);
    Vec2 at = fresh.transform().Position();
    Frame(10);
    EXPECT_GT(fresh.transform().Position().x, at.x);
    EXPECT_TRUE(fresh.followPlayer);
    engine.RemoveNow(fresh.gameObject());
  }
}

// The escaping strike on a player in its circle: "RaycastHit2D" with the player's name, then
// "hit"; the damage; the spark two units above the player; a retreat to 4 above the player
// that Escape ends after EscapeSecond. A strike that finds nobody only places the point.
TEST_F(FlyerWorld, TheEscapingStrikeLogsDamagesAndRetreatsUntilEscapeEnds) {
  auto& e = Spawn<HitAndRunEnemyController>(6);
  TargetHealth().Shield = 0.0f;
  TargetHealth().CurrentHeal = TargetHealth().StartHeal = 70.0f;
  // Out of the circle first.
  PlaceTarget(5.0f, -2.5f);
  e.FaceToPlayer();
  e.AttackPoint->transform().SetLocalPosition({0.0f, -0.4f});
  log.Clear();
  e.Attack();
  EXPECT_FLOAT_EQ(e.AttackPoint->transform().LocalPosition().x, e.MeleAttackOffset);
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_FALSE(e.isEscape);

  PlaceTarget(e.MeleAttackOffset, -0.4f);
  Frame();
  e.IsStun = true;  // holds it in place for the strike
  size_t before = scene.Objects().size();
  e.Attack();
  ASSERT_GE(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text, "RaycastHit2DPlayer");
  EXPECT_EQ(log.Lines()[1].text, "hit");
  EXPECT_NEAR(70.0f - TargetHealth().CurrentHeal, e.Damage, 1e-3f);
  EXPECT_TRUE(e.isEscape);
  ASSERT_GT(scene.Objects().size(), before);
  Vec2 spark = scene.Objects()[before]->transform().Position();
  Vec2 p = target->transform().Position();
  EXPECT_NEAR(spark.x, p.x, 1e-4f);
  EXPECT_NEAR(spark.y, p.y + 2.0f, 1e-4f);
  // The retreat climbs toward 4 above the player even while stunned, and ends after EscapeSecond.
  float y0 = e.transform().Position().y;
  For(e.EscapeSecond * 0.5f);
  EXPECT_TRUE(e.isEscape);
  EXPECT_GT(e.transform().Position().y, y0 + 0.5f);
  For(e.EscapeSecond * 0.5f + 0.05f);
  EXPECT_FALSE(e.isEscape);
}

// A retreat ends at once when the player gets farther than ForceReset.
TEST_F(FlyerWorld, ARetreatEndsWhenThePlayerIsBeyondForceReset) {
  auto& e = Spawn<HitAndRunEnemyController>(19);
  e.EscapeSecond = 100.0f;
  PlaceTarget(e.MeleAttackOffset, -0.4f);
  Frame();
  e.IsStun = true;
  e.Attack();
  ASSERT_TRUE(e.isEscape);
  Frame(5);
  EXPECT_TRUE(e.isEscape);
  PlaceTarget(e.ForceReset + 1.0f);
  Frame();
  EXPECT_FALSE(e.isEscape);
}

// A dead imp is removed in its next frame step; a dead walker stays for the death delay.
TEST_F(FlyerWorld, ADeadImpIsRemovedAtOnceAndAWalkerLingers) {
  auto& imp = Spawn<HitAndRunEnemyController>(20);
  auto& walker = Spawn<game::BaseEnemyController>(1);
  engine::Ref<engine::GameObject> impObject = imp.gameObject().SelfRef();
  engine::Ref<engine::GameObject> walkerObject = walker.gameObject().SelfRef();
  imp.GetDamage(1e6f, imp.transform().Position(), false);
  walker.GetDamage(1e6f, walker.transform().Position(), false);
  ASSERT_TRUE(imp.isDead);
  Frame(2);
  EXPECT_FALSE(impObject.Get());
  For(game::BaseEnemyController::kRemoveAfterDeathSeconds - 0.5f);
  EXPECT_TRUE(walkerObject.Get());
}

// An imp without its attack point names the object and the field once, keeps following the
// player and never strikes.
TEST_F(FlyerWorld, AnImpWithoutAttackPointSaysSoAndKeepsMovingWithoutStriking) {
  engine::Template& t = templates.at("Enemy_21");
  t->name = "Clawless";
  t->GetBehaviour<HitAndRunEnemyController>()->AttackPoint = {};
  auto& e = Spawn<HitAndRunEnemyController>(21);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Clawless: Enemy_21_Controller has no AttackPoint"), 1);
  EXPECT_EQ(Errors(), 1);
  TargetHealth().CurrentHeal = TargetHealth().StartHeal = 70.0f;
  PlaceTarget(4.0f, -2.5f);
  For(3.0f);
  EXPECT_LT(e.DistanceToPlayer(), e.EnemyAttackDistance + 0.5f);
  EXPECT_FALSE(e.hasAttack);
  e.Attack();
  EXPECT_EQ(TargetHealth().CurrentHeal, 70.0f);
  EXPECT_EQ(Errors(), 1);
}

// A short run: an imp closes in on a target inside its sight, strikes, darts up above it, and
// comes back down for another strike.
TEST_F(FlyerWorld, AnImpHitsRunsAndComesBack) {
  auto& imp = Spawn<HitAndRunEnemyController>(6);
  TargetHealth().CurrentHeal = TargetHealth().StartHeal = 1000.0f;
  target->transform().SetPosition({imp.MoveDistance - 1.0f, 0.5f});
  std::vector<float> heights;
  int strikes = 0;
  float last = TargetHealth().CurrentHeal;
  bool retreatedBetween = false, retreating = false;
  for (int i = 0; i < 8 * 60; ++i) {
    Frame();
    float rise = imp.transform().Position().y - target->transform().Position().y;
    if (imp.isEscape && rise > 2.5f) retreating = true;
    if (TargetHealth().CurrentHeal < last) {
      if (strikes > 0 && retreating) retreatedBetween = true;
      ++strikes;
      retreating = false;
      last = TargetHealth().CurrentHeal;
    }
  }
  EXPECT_GE(strikes, 2);
  EXPECT_TRUE(retreatedBetween);
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
