// The six attacks on the player as content builds it: set-up from the saved power levels,
// critical odds and damage from the engine's seeded random source, scores into the level
// being played, drops on a kill, the first attack's facing, barrels and misses, the blast's
// impulses and camera shake, the air-jump burst, the dash sweep, and bad authored values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AttackFixture.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/render/Camera.h"
#include "game/objects/BaseAttackObject.h"

namespace attacktest {
namespace {

using game::DefaultSettings;

// A barrel as the attacks see one: it counts the blows (in a counter that outlives it) and
// breaks.
class StandInBarrel : public game::BaseAttackObject {
  QM_BEHAVIOUR(StandInBarrel)
 public:
  int* blows = nullptr;
  void DamageObject() override {
    ++*blows;
    DestroyAttackObject();
  }
};

// ------------------------------------------------------------------ critical hits and scores

// Many strikes of one attack on one sturdy enemy: the share of critical hits is the attack's,
// read from the score (50 ordinary, 100 critical), and the same seed gives the same hits. The
// blows of attacks 1 and 2 start in one frame; shots go one a frame (a crowd of shots in one
// place would touch each other).
int CriticalHits(uint64_t seed, int attack, int strikes) {
  AttackScene::Reset();
  PlayLevel({});
  AttackWorld w(seed);
  w.BuildPlayer({0, 5});
  w.Floor(5.0f - content::kPlayerSize.y * 0.5f);
  w.Enemy({0.8f, 5.0f}, 1e9f);
  w.Frame();
  for (int i = 0; i < strikes; ++i) {
    if (attack == 1) w.A1().Attack();
    if (attack == 2) w.A2().Attack();
    if (attack == 4) {
      w.A4().Attack();  // a shot scores when it is fired
      w.Frame();
    }
  }
  w.For(0.4f);
  int score = AttackWorld::Score();
  EXPECT_EQ(score % DefaultSettings::SetScoreNormal, 0);
  int criticals = (score - strikes * DefaultSettings::SetScoreNormal) /
                  (DefaultSettings::SetScoreCritic - DefaultSettings::SetScoreNormal);
  EXPECT_EQ(w.Errors(), 0);
  AttackScene::Reset();
  return criticals;
}

TEST(AttackCritics, OneInFourForTheFirstAttackOneInFiveForTheOthers) {
  struct Case {
    int attack;
    double share;
    int strikes;
    double tolerance;  // about three standard deviations
  } const cases[] = {{1, 0.25, 4000, 80}, {2, 0.20, 4000, 80}, {4, 0.20, 1000, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attack);
    int criticals = CriticalHits(7, c.attack, c.strikes);
    EXPECT_NEAR(criticals, c.share * c.strikes, c.tolerance);
    EXPECT_EQ(CriticalHits(7, c.attack, c.strikes), criticals) << "the same seed rolls the same hits";
  }
  EXPECT_NE(CriticalHits(8, 1, 4000), CriticalHits(7, 1, 4000)) << "the rolls come from the seeded source";
}

struct AttackTest : AttackScene {
  // The player standing on a floor at the origin's left, its centre at (0, 5).
  void Stand(const Powers& powers = {}) {
    PlayLevel(powers);
    BuildPlayer({0, 5});
    Floor(5.0f - content::kPlayerSize.y * 0.5f);
    Frame(3);
  }
};

TEST_F(AttackTest, CriticalHitsDealDamageTimesTheCriticalFactorAndScoreOneHundred) {
  // Damage level 1: 10 × 5 = 50 a hit. Critical factor 1.3 × the Critic level: at level 0 a
  // critical hit deals nothing and still scores 100.
  for (int criticLevel : {0, 2}) {
    SCOPED_TRACE(criticLevel);
    AttackScene::Reset();
    AttackWorld w(3);
    PlayLevel({.critic = criticLevel});
    w.BuildPlayer({0, 5});
    w.Floor(5.0f - content::kPlayerSize.y * 0.5f);
    StandInEnemy& enemy = w.Enemy({0.8f, 5.0f}, 1e6f);
    w.Frame();
    EXPECT_FLOAT_EQ(w.A1().Damage, 50.0f);
    EXPECT_FLOAT_EQ(w.A1().Critic(), 1.3f * static_cast<float>(criticLevel));
    const float before = AttackWorld::Health(enemy);
    constexpr int kStrikes = 40;
    for (int i = 0; i < kStrikes; ++i) w.A1().Attack();
    w.For(0.3f);
    const int criticals = (AttackWorld::Score() - kStrikes * 50) / 50;
    ASSERT_GT(criticals, 0);
    ASSERT_LT(criticals, kStrikes);
    const float critical = 50.0f * 1.3f * static_cast<float>(criticLevel);
    EXPECT_FLOAT_EQ(before - AttackWorld::Health(enemy), 50.0f * (kStrikes - criticals) + critical * criticals);
  }
}

TEST_F(AttackTest, NoLevelOrNotExactlyOneRecordLeavesEveryAttackAtZero) {
  struct Case {
    const char* name;
    bool level;
    Powers powers;
    int errorsPerAttack;
  } const cases[] = {
      {"no level chosen", false, {}, 0},
      {"no critic record", true, {.critic = std::nullopt}, 1},
      {"two damage records", true, {.extraDamageRecords = 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttackScene::Reset();
    AttackWorld w;
    PlayLevel(c.powers);
    if (!c.level) game::GameManager::GameLevel.reset();
    w.BuildPlayer({0, 5});
    w.Floor(5.0f - content::kPlayerSize.y * 0.5f);
    StandInEnemy& enemy = w.Enemy({0.8f, 5.0f});
    w.Frame();
    for (game::BaseAttack* a : std::initializer_list<game::BaseAttack*>{&w.A1(), &w.A2(), &w.A3(), &w.A4(), &w.A5(), &w.A6()}) {
      EXPECT_EQ(a->Damage, 0.0f) << a->TypeName();
      EXPECT_EQ(a->Critic(), 0.0f) << a->TypeName();
      EXPECT_EQ(a->DropObjects(), nullptr) << a->TypeName();
    }
    EXPECT_EQ(w.Errors(), 6 * c.errorsPerAttack);
    // Strikes still land, dealing nothing.
    const float before = AttackWorld::Health(enemy);
    w.A1().Attack();
    w.A2().Attack();
    w.For(0.4f);
    EXPECT_EQ(AttackWorld::Health(enemy), before);
    EXPECT_FALSE(enemy.isDead);
  }
}

// ------------------------------------------------------------------ the first attack

TEST_F(AttackTest, FirstAttackStrikesOnTheSideTheCharacterFaces) {
  Stand();
  StandInEnemy& right = Enemy({0.8f, 5.0f});
  StandInEnemy& left = Enemy({-0.8f, 5.0f});
  Frame();
  const float full = Health(right);

  A1().Attack();
  For(0.2f);
  const float struck = Health(right);
  EXPECT_LT(struck, full);
  EXPECT_FLOAT_EQ(Health(left), full);

  // A step to the left turns the character, and the point goes with it.
  pc->axis = {-1, 0};
  Frame();
  pc->axis = {0, 0};
  For(0.2f);
  A1().Attack();
  For(0.2f);
  EXPECT_LT(Health(left), full);
  EXPECT_FLOAT_EQ(Health(right), struck);
  EXPECT_FLOAT_EQ(A1().AttackPoint->transform().LocalPosition().x, -0.4f);
}

TEST_F(AttackTest, FirstAttackShowsItsEffectOnEnemiesOrAtItsPointButNotOnABarrel) {
  struct Case {
    const char* name;
    bool enemy, barrel;
    int effects;
    bool effectAtPoint;
  } const cases[] = {
      {"an enemy", true, false, 1, false},
      {"only a barrel", false, true, 0, false},
      {"nothing", false, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttackScene::Reset();
    AttackWorld w;
    PlayLevel({});
    w.BuildPlayer({0, 5});
    w.Floor(5.0f - content::kPlayerSize.y * 0.5f);
    int blows = 0;
    if (c.enemy) w.Enemy({0.8f, 5.0f});
    if (c.barrel) {
      auto& b = w.scene.CreateObject("Barrel");
      b.SetLayer(engine::NameToLayer("Enemy"));
      b.transform().SetPosition({0.8f, 5.0f});
      b.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& box) { box.size = {0.6f, 0.6f}; });
      b.AddBehaviourWith<StandInBarrel>([&](StandInBarrel& barrel) { barrel.blows = &blows; });
    }
    w.Frame();
    w.log.Clear();

    w.A1().Attack();
    w.Frame();  // the strike waits AttackDelay
    EXPECT_EQ(w.Count("Strike Effect"), 0);
    w.For(w.A1().AttackDelay);
    std::vector<GameObject*> effects = w.All("Strike Effect");
    ASSERT_EQ(static_cast<int>(effects.size()), c.effects);
    if (!effects.empty()) {
      Vec2 at = effects[0]->transform().Position();
      Vec2 expected = c.effectAtPoint ? w.A1().AttackPoint->transform().Position() : Vec2{0.8f, 5.0f};
      EXPECT_NEAR(at.x, expected.x, 1e-4f);
      EXPECT_NEAR(at.y, expected.y, 1e-4f);
      EXPECT_EQ(w.Sounds().Count("attack_1"), 1) << "the effect carries the swing";
    }
    EXPECT_EQ(w.log.Count(engine::LogLevel::Info, "hit"), c.enemy || c.barrel ? 1 : 0);
    if (c.barrel) {
      EXPECT_EQ(blows, 1);
      EXPECT_EQ(w.Count("Barrel"), 0) << "broken";
      EXPECT_EQ(AttackWorld::Score(), 0);
    }
    // The effect goes when its frames are done.
    w.For(0.5f);
    EXPECT_EQ(w.Count("Strike Effect"), 0);
  }
}

TEST_F(AttackTest, AKillDropsOnceHoweverOftenTheBodyIsStruck) {
  Stand();
  // A boss of level 5 drops every item of the list: the attack's coin.
  StandInEnemy& enemy = Enemy({0.8f, 5.0f}, 30.0f, 5);
  Frame();
  // Three blows land together: the first kills, the others strike the dead body.
  for (int i = 0; i < 3; ++i) A1().Attack();
  For(0.2f);
  EXPECT_TRUE(enemy.isDead);
  EXPECT_TRUE(enemy.hasDropObjects);
  EXPECT_EQ(Count("Coin"), 1);
  EXPECT_GE(Score(), 150) << "every blow scores, also on the dead";
  EXPECT_EQ(Count("Strike Effect"), 3);
}

// ------------------------------------------------------------------ the blast

TEST_F(AttackTest, BlastThrowsAKilledEnemyTwoToThreeAndAHalfTimesAsHardAsASurvivor) {
  Stand();
  const float W = A2().WindPowerEffect;
  ASSERT_GT(W, 0.0f);
  // A survivor facing right and a weak one facing left, both in the blast's circle.
  StandInEnemy& survivor = Enemy({1.0f, 5.0f});
  StandInEnemy& weak = Enemy({-1.0f, 5.0f}, 30.0f, 5);
  weak.transform().SetMirrored(true);
  Frame();

  A2().Attack();
  // Read the pushes in the frame of the blow, before gravity pulls the dead one down.
  for (int i = 0; i < 100 && !weak.isDead; ++i) Frame();
  EXPECT_FALSE(survivor.isDead);
  EXPECT_TRUE(weak.isDead);
  Vec2 push = survivor.GetBehaviour<engine::Rigidbody2D>()->velocity();
  EXPECT_NEAR(push.x, -W, 1e-3f) << "against the way it faces";
  EXPECT_NEAR(push.y, W, 1e-3f);
  Vec2 fling = weak.GetBehaviour<engine::Rigidbody2D>()->velocity();
  EXPECT_GT(fling.x, 0.0f) << "a left-facing enemy flies right";
  EXPECT_NEAR(fling.x, fling.y, 0.1f) << "as far up as away";
  EXPECT_GE(fling.y, 2.0f * W - 0.1f);
  EXPECT_LE(fling.y, 3.5f * W + 0.1f);
  EXPECT_EQ(Count("Coin"), 1) << "the killed one drops";
  EXPECT_EQ(Count("Slam Effect"), 2);
}

TEST_F(AttackTest, BlastThatMeetsAnEnemyShakesTheFollowingCameraOnce) {
  Stand();
  auto& cam = scene.CreateObject("Main Camera");
  cam.AddBehaviour<engine::Camera>();
  auto& follow = cam.AddBehaviourWith<engine::CameraFollow>([&](engine::CameraFollow& f) {
    f.target = player->SelfRef();
    f.smoothTime = 0.0f;
  });
  Frame();
  auto& impulses = engine::CameraImpulses::Of(engine);
  const auto rest = [&] { return player->transform().Position(); };

  // A miss shakes nothing.
  A2().Attack();
  For(0.4f);
  EXPECT_EQ(impulses.Emitted(), 0);
  EXPECT_EQ(Count("Slam Effect"), 0);

  Enemy({1.0f, 5.0f});
  Enemy({-1.0f, 5.0f});
  Frame();
  A2().Attack();
  For(A2().AttackDelay + kFrame);
  EXPECT_EQ(impulses.Emitted(), 1) << "one shake for the blast, not one per enemy";
  float largest = 0.0f;
  for (int i = 0; i < 10; ++i) {
    largest = std::max(largest, (follow.transform().Position() - rest()).Magnitude());
    Frame();
  }
  EXPECT_GT(largest, 0.05f) << "the view visibly moves";
  For(0.5f);
  EXPECT_LT((follow.transform().Position() - rest()).Magnitude(), 1e-4f) << "and settles where it follows to";
}

// ------------------------------------------------------------------ the air-jump burst

TEST_F(AttackTest, AirJumpBurstStrikesThreeTimesWithOneSound) {
  struct Case {
    int enemies;
  } const cases[] = {{0}, {2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemies);
    AttackScene::Reset();
    AttackWorld w;
    PlayLevel({});
    w.BuildPlayer({0, 8});  // in the air: the next jump is an air jump
    std::vector<StandInEnemy*> enemies;
    for (int i = 0; i < c.enemies; ++i) enemies.push_back(&w.Enemy({i == 0 ? 0.5f : -0.5f, 7.8f}));
    w.Frame();
    const float full = enemies.empty() ? 0.0f : AttackWorld::Health(*enemies[0]);
    const float damage = w.A5().Damage;
    ASSERT_GT(damage, 0.0f);

    w.pc->Jump();
    EXPECT_TRUE(w.log.Contains(engine::LogLevel::Info, game::CharacterController2D::kAirJumpLine));
    w.Frame(3);
    for (StandInEnemy* e : enemies) EXPECT_FLOAT_EQ(AttackWorld::Health(*e), full - 3.0f * damage);
    EXPECT_EQ(AttackWorld::Score(), 3 * 50 * c.enemies);
    EXPECT_EQ(w.Count("Hit Effect"), 3 * c.enemies);
    EXPECT_EQ(w.Count("Hit Sound"), c.enemies > 0 ? 1 : 0);
    EXPECT_EQ(w.Sounds().Count("hit"), c.enemies > 0 ? 1 : 0);
    w.Frame(10);
    EXPECT_EQ(AttackWorld::Score(), 3 * 50 * c.enemies) << "three strikes, no more";
  }
}

// ------------------------------------------------------------------ the dash sweep

TEST_F(AttackTest, DashSweepStrikesWhileDashingAndStopsWithTheDash) {
  Stand();
  const game::CharacterData& data = *ch->cData;
  // The enemy stands where the dash ends, so it is in the circle for the dash's last part and
  // stays in it after the stop.
  StandInEnemy& enemy = Enemy({data.dashDistance - 0.5f, 5.0f});
  Frame();
  const float full = Health(enemy);

  ch->Dash({1, 0});
  ASSERT_TRUE(ch->Dashing);
  EXPECT_TRUE(A6().Sweeping());
  GameObject* whirl = A6().DashEffect();
  ASSERT_NE(whirl, nullptr);
  int dashFrames = 0;
  while (ch->Dashing && dashFrames < 100) {
    Frame();
    ++dashFrames;
    if (ch->Dashing) {
      Vec2 above = A6().transform().Position() + Vec2{0, 2};
      EXPECT_NEAR(whirl->transform().Position().x, above.x, 1e-3f);
      EXPECT_NEAR(whirl->transform().Position().y, above.y, 1e-3f);
    }
  }
  EXPECT_FALSE(A6().Sweeping()) << "the character's stop ends the sweep";
  EXPECT_EQ(Sounds().Count("hit"), 1) << "one sound for the dash's hits";
  const int strikes = Score() / 50;
  EXPECT_GE(strikes, 3) << "a strike on every step in range";
  Frame(2);  // one strike may follow a stop that fell inside a wait
  const int after = Score();
  EXPECT_LE(after / 50, strikes + 1);
  For(0.5f);
  EXPECT_EQ(Score(), after) << "the enemy is still in the circle, but the sweep has stopped";
  EXPECT_FLOAT_EQ(full - Health(enemy), static_cast<float>(after / 50) * A6().Damage);
  EXPECT_EQ(Count("Dash Effect"), 0) << "the whirl goes 0.2 s after the dash";
}

// ------------------------------------------------------------------ bad authored values

TEST_F(AttackTest, BadAuthoredValuesAreReportedAndStrikeNothing) {
  struct Case {
    const char* name;
    void (*spoil)(AttackWorld&);
    const char* line;  // the error line
    bool inert;
    bool strikes;  // the enemy inside the circle is struck (for nothing)
  } const cases[] = {
      {"no attack point", [](AttackWorld& w) { w.A1().AttackPoint.Reset(); }, "Attack 1: Attack_1 has no AttackPoint", true, false},
      {"no sprite", [](AttackWorld& w) { w.A1().renderer.Reset(); }, "Attack 1: Attack_1 has no renderer", true, false},
      {"zero range", [](AttackWorld& w) { w.A1().attackRange = 0.0f; }, "Attack 1: Attack_1 attackRange 0 reaches nothing",
       false, false},
      {"broken range", [](AttackWorld& w) { w.A1().attackRange = std::nanf(""); },
       "Attack 1: Attack_1 attackRange nan reaches nothing", false, false},
      {"negative damage", [](AttackWorld& w) { w.A1().StartedDamage = -10.0f; },
       "Attack 1: Attack_1 damage -50 with critical factor 1.3 is not a damage; dealing 0", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttackScene::Reset();
    AttackWorld w;
    PlayLevel({});
    w.BuildPlayer({0, 5}, c.spoil);
    w.Floor(5.0f - content::kPlayerSize.y * 0.5f);
    StandInEnemy& enemy = w.Enemy({0.5f, 5.0f});
    w.Frame();
    EXPECT_EQ(w.Errors(), 1);
    EXPECT_TRUE(w.log.Contains(engine::LogLevel::Error, c.line));
    EXPECT_EQ(w.A1().IsInert(), c.inert);
    const float before = AttackWorld::Health(enemy);
    w.A1().Attack();
    w.For(0.3f);
    EXPECT_EQ(AttackWorld::Health(enemy), before);
    EXPECT_TRUE(std::isfinite(AttackWorld::Health(enemy)));
    EXPECT_EQ(AttackWorld::Score() > 0, c.strikes);
    // A live attack that met nothing shows its effect at its point; an inert one does nothing.
    EXPECT_EQ(w.Sounds().Count("attack_1"), c.inert ? 0 : 1);
  }
}

TEST_F(AttackTest, ShootingAttacksWithoutMuzzleOrShotAreInert) {
  struct Case {
    const char* name;
    void (*spoil)(AttackWorld&);
    const char* line;
  } const cases[] = {
      {"no muzzle", [](AttackWorld& w) { w.A3().StartBulletPosition.Reset(); }, "Attack 3: Attack_3 has no StartBulletPosition"},
      {"no shot", [](AttackWorld& w) { w.A3().Bullet = nullptr; }, "Attack 3: Attack_3 has no Bullet"},
      {"the wrong shot", [](AttackWorld& w) { w.A3().Bullet = w.Fx().windShot; }, "Attack 3: Attack_3 has no Bullet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttackScene::Reset();
    AttackWorld w;
    PlayLevel({});
    w.BuildPlayer({0, 5}, c.spoil);
    EXPECT_EQ(w.Errors(), 1);
    EXPECT_TRUE(w.log.Contains(engine::LogLevel::Error, c.line));
    w.A3().Attack();
    w.Frame();
    EXPECT_EQ(w.Count("Stun Shot") + w.Count("Wind Shot"), 0);
    EXPECT_EQ(AttackWorld::Score(), 0);
  }
}

}  // namespace
}  // namespace attacktest
