// The enemy base: level scaling after boss promotion, blows, hurt windows, death, stuns, the
// attack cycle, loot and ground contact, on enemies spawned from a template with the health
// parts content gives every enemy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/enemies/EnemyParts.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIText.h"
#include "game/combat/CriticEffectController.h"
#include "game/combat/EnemyHealManager.h"
#include "game/combat/HealManager.h"
#include "game/flow/LevelRunState.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/enemies/EnemyDropObjects.h"
#include "game/physics/PhysicsConfig.h"

namespace {

using engine::Vec2;
using game::BaseEnemyController;
using game::EnemyHealManager;

// A frame lasts exactly one physics step, which lets the tests state times in seconds and turn
// them into a number of frames.
constexpr float kFrame = engine::Time::kFixedDeltaTime;

// An enemy kind that only counts its hits; the tests make its decisions.
class TestEnemy : public BaseEnemyController {
  QM_BEHAVIOUR(TestEnemy)
 public:
  // Counts calls of Attack, which is where the base's attack cycle ends when a hit is not
  // cancelled.
  int hits = 0;
  void Attack() override { ++hits; }
};

// Holds an engine with one scene, a log capture and a player. The engine is declared first because
// the scene and the capture are initialised from it, and members are initialised in declaration
// order.
struct EnemyWorld {
  engine::Engine engine;
  engine::Scene& scene = engine.CreateScene("Level");
  engine::LogCapture log{engine.log};
  engine::GameObject* player = nullptr;

  explicit EnemyWorld(int level = 1) {
    // GameManager keeps static state, so it is emptied before the level is set here and again in
    // the destructor; otherwise one test's level record would reach the next.
    game::GameManager::Reset();
    engine.log.echoToStderr = false;
    PlayLevel(level);
    scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
    player = &scene.CreateObject("Player");
    player->tag = "Player";
    // At distance 10 the player is outside both the detection radius of 8 and the reach of 2 given
    // to the template, for an enemy spawned at the origin. Tests that need an attack move the
    // player closer.
    player->transform().SetPosition({10, 0});
  }
  ~EnemyWorld() { game::GameManager::Reset(); }

  static void PlayLevel(int level) {
    game::GameLevel record;
    record.Level = level;
    game::GameManager::GameLevel = record;
  }

  // An enemy template as content makes one: collider, body (hovering: no gravity), animator,
  // sprite, health parts with 10 health, and the kind with authored values.
  engine::Template Template(bool withHealth = true) {
    engine::Template t = engine.CreateTemplate("Test Enemy");
    t->tag = "Enemy";
    t->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.8f, 0.8f}; });
    t->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.gravityScale = 0.0f; });
    t->AddBehaviour<engine::Animator>();
    t->AddBehaviour<engine::SpriteRenderer>();
    if (withHealth) content::AddEnemyHealth(t, 10.0f);
    // The detection radius has to exceed the attack reach, or the enemy logs an error. The wind-up
    // and the animation delay are 0.4 seconds each, so an undisturbed hit lands about 0.8 seconds
    // after the decision.
    t->AddBehaviourWith<TestEnemy>([](TestEnemy& k) {
      k.EnemyAttackDistance = 2.0f;
      k.MoveDistance = 8.0f;
      k.MoveSpeed = 2.0f;
      k.Damage = 10.0f;
      k.AttackSpeed = 0.4f;
      k.AttackDelaySecondByAnimation = 0.4f;
      k.HurtDelaySecond = 0.3f;
    });
    return t;
  }
  // Spawned at `at`, promoted first when `boss` is given, then set up by one frame.
  TestEnemy& Spawn(Vec2 at = {0, 0}, const engine::Template& t = {}, const int* boss = nullptr) {
    engine::GameObject& o = engine.Spawn(t ? t : Template(), at);
    auto& kind = *o.GetBehaviour<TestEnemy>();
    // The promotion must come before the frame, because that frame does the level scaling. For the
    // first boss on level 10, health goes from 10 to 15 and is then scaled to 15 x 3 x 10 = 450.
    // The array holds the level, the boss's number and the number of bosses, in that order.
    if (boss) kind.SetBoss(boss[0], boss[1], boss[2]);
    Frame();
    return kind;
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  // Rounds to the nearest frame, since a float division can land just below a whole number and
  // truncation would then lose a frame.
  void For(float seconds) { Frame(static_cast<int>(std::lround(seconds / kFrame))); }
  static EnemyHealManager& Health(TestEnemy& k) { return *k.GetBehaviour<EnemyHealManager>(); }
  static engine::Animator& Anim(TestEnemy& k) { return *k.GetBehaviour<engine::Animator>(); }
  // Makes the attack decision in place of the enemy: raises hasAttack and starts the routine with
  // AttackSpeed as the wind-up time. What becomes of the attack is left to the base class.
  void Attack(TestEnemy& k) {
    k.hasAttack = true;
    k.StartRoutine(k.StartAttack(k.AttackSpeed));
  }
};

// Gives each test body the world's helpers as its own members, always on level 1. There an
// ordinary enemy has 10 x 3 = 30 health and 10 x 2.5 = 25 damage, the figures the tests below
// count with.
struct EnemyScene : ::testing::Test, EnemyWorld {};

// ------------------------------------------------------------------ scaling and bosses

TEST(EnemyScaling, BossPromotionThenLevelScalingInThatOrder) {
  // Authored: 10 health, 10 damage, speed 2, delay 0.4, stun 2. A boss's factors apply to the
  // authored values first, then the level scales health and damage.
  struct Case {
    int level, bosscount, maxbossCount;
    // The enemyLevel expected after promotion. Levels 9 and 101 give 0, so the enemy stays
    // ordinary although SetBoss was called. The two level 20 rows differ only in the boss's
    // number: the first of two is boss level 1, the second boss level 2.
    int boss;
    float health, damage, speed, delay, stun;
    engine::Color tint;
  } cases[] = {
      {9, 1, 1, 0, 10 * 3 * 9.0f, 10 * (1 + 1.5f * 9), 2, 0.4f, 2, engine::Color::White()},
      {10, 1, 2, 1, 15 * 3 * 10.0f, 15 * (1 + 1.5f * 10), 2, 0.4f, 1.5f, {0.3773585f, 0.3773585f, 0.3773585f, 1}},
      {20, 1, 2, 1, 15 * 3 * 20.0f, 15 * (1 + 1.5f * 20), 2, 0.4f, 1.5f, {0.3773585f, 0.3773585f, 0.3773585f, 1}},
      {20, 2, 2, 2, 20 * 3 * 20.0f, 20 * (1 + 1.5f * 20), 2.2f, 0.4f, 1, {0.6037736f, 0.2819509f, 0.2850407f, 1}},
      {50, 3, 3, 3, 25 * 3 * 50.0f, 25 * (1 + 1.5f * 50), 2.4f, 0.4f, 0.5f, {0.4335443f, 0.6039216f, 0.282353f, 1}},
      {70, 3, 3, 4, 28 * 3 * 70.0f, 28 * (1 + 1.5f * 70), 2.6f, 0.32f, 0.2f, {0.509434f, 0.04085084f, 0.3360802f, 1}},
      {100, 1, 4, 5, 32 * 3 * 100.0f, 32 * (1 + 1.5f * 100), 3, 0.24f, 0.1f, {0, 0, 0, 1}},
      {101, 1, 1, 0, 10 * 3 * 101.0f, 10 * (1 + 1.5f * 101), 2, 0.4f, 2, engine::Color::White()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " boss " + std::to_string(c.bosscount) + "/" +
                 std::to_string(c.maxbossCount));
    // A new world for each case puts the level record in place before the enemy is spawned and set
    // up.
    EnemyWorld s(c.level);
    int boss[] = {c.level, c.bosscount, c.maxbossCount};
    TestEnemy& k = s.Spawn({0, 0}, {}, boss);
    EXPECT_EQ(k.enemyLevel, c.boss);
    // Starting and current health must be scaled alike, so that the enemy begins at full health.
    EXPECT_FLOAT_EQ(EnemyWorld::Health(k).StartHeal, c.health);
    EXPECT_FLOAT_EQ(EnemyWorld::Health(k).CurrentHeal, c.health);
    EXPECT_FLOAT_EQ(k.Damage, c.damage);
    EXPECT_FLOAT_EQ(k.MoveSpeed, c.speed);
    EXPECT_FLOAT_EQ(k.AttackDelaySecondByAnimation, c.delay);
    EXPECT_FLOAT_EQ(k.StunSecond, c.stun);
    // The boss level's tint is applied over the kind's own colours, with the boss mark.
    const auto& look = *k.GetBehaviour<engine::SpriteRenderer>();
    EXPECT_EQ(look.color, c.boss ? BaseEnemyController::BossLookFor(c.tint).body : engine::Color::White());
    EXPECT_EQ(look.outlineWidth, c.boss ? BaseEnemyController::kBossOutlinePixels : 0);
  }
}

// Checks the look calculated from each tint without spawning an enemy. The body colour must stay
// light enough to recognise the kind, and the outline must have at least one channel at full
// strength, even for a black tint.
TEST(EnemyScaling, EveryBossTintLeavesTheKindReadableWithABrightMark) {
  // The boss levels' tints, the darkest last.
  const engine::Color tints[] = {{0.3773585f, 0.3773585f, 0.3773585f, 1},
                                 {0.6037736f, 0.2819509f, 0.2850407f, 1},
                                 {0.4335443f, 0.6039216f, 0.282353f, 1},
                                 {0.509434f, 0.04085084f, 0.3360802f, 1},
                                 {0, 0, 0, 1}};
  for (const engine::Color& t : tints) {
    SCOPED_TRACE(std::to_string(t.r) + " " + std::to_string(t.g) + " " + std::to_string(t.b));
    BaseEnemyController::BossLook look = BaseEnemyController::BossLookFor(t);
    // No channel of the picture is darkened below two thirds: the kind's own colours show.
    for (float ch : {look.body.r, look.body.g, look.body.b}) EXPECT_GE(ch, 1.0f - BaseEnemyController::kBossTintShare - 1e-6f);
    EXPECT_FLOAT_EQ(look.body.a, 1.0f);
    EXPECT_FLOAT_EQ(std::max({look.outline.r, look.outline.g, look.outline.b}), 1.0f) << "a bright mark";
    EXPECT_FLOAT_EQ(look.outline.a, 1.0f);
  }
  // A tint without a hue (grey, black) is marked in gold; a coloured one in its own hue.
  EXPECT_EQ(BaseEnemyController::BossLookFor({0, 0, 0, 1}).outline, (engine::Color{1.0f, 0.804f, 0.459f, 1.0f}));
  // This tint has red at about 0.60 and green at about 0.28, so red has to lead clearly in the
  // mark as well.
  engine::Color red = BaseEnemyController::BossLookFor(tints[1]).outline;
  EXPECT_GT(red.r, red.g + 0.3f);
}

TEST(EnemyScaling, WithoutALevelRecordTheEnemyIsScaledAsOnLevelOne) {
  EnemyWorld s;
  // The world's constructor has already set a level 1 record, so it is removed again before the
  // spawn. Counting a missing record as level 0 would give 10 x 3 x 0, an enemy with no health.
  game::GameManager::GameLevel.reset();
  TestEnemy& k = s.Spawn();
  EXPECT_FLOAT_EQ(EnemyWorld::Health(k).CurrentHeal, 30.0f);
  EXPECT_FLOAT_EQ(k.Damage, 25.0f);
}

TEST_F(EnemyScene, ADetectionRadiusWithinReachIsReportedOnceAndTheEnemyStillRuns) {
  engine::Template t = Template();
  // The template is changed before spawning, so the copy's first frame sees the bad value.
  // Equality already counts as an error: the radius must be larger than the reach. Four frames run
  // in total, and the line must appear only once.
  t->GetBehaviour<TestEnemy>()->MoveDistance = 2.0f;  // equal to the reach
  TestEnemy& k = Spawn({0, 0}, t);
  Frame(3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Test Enemy MoveDistance <EnemyAttackDistance"), 1);
  EXPECT_FALSE(k.IsInert());
}

TEST_F(EnemyScene, AnEnemyWithoutItsHealthSaysSoAndStaysInert) {
  TestEnemy& k = Spawn({0, 0}, Template(false));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Test Enemy: TestEnemy has no enemyHealManager"));
  EXPECT_TRUE(k.IsInert());
  // With 100 damage a working enemy would die; an inert one answers false and stays alive.
  EXPECT_FALSE(k.GetDamage(100, {0, 0}, true));
  EXPECT_FALSE(k.isDead);
  k.MoveTowards({5, 0});
  // The player is put within the reach of 2, so distance cannot be what prevents the hit. The
  // second that follows is longer than the 0.8 seconds a full attack takes.
  player->transform().SetPosition({1, 0});
  Attack(k);
  For(1.0f);
  EXPECT_EQ(k.transform().Position(), (Vec2{0, 0}));
  EXPECT_EQ(k.hits, 0);
}

TEST_F(EnemyScene, AHealthWithoutItsBarAndPopUpNamesThemAndStillCounts) {
  engine::Template t = Template();
  // Clears the references on the template, so the spawned enemy finds neither bar nor pop-up. The
  // blows below are critical ones, which would normally show a pop-up, and they must still count:
  // 10 leaves 20 of 30, and 30 more kills.
  t->GetBehaviour<EnemyHealManager>()->healManagerDto = {};
  TestEnemy& k = Spawn({0, 0}, t);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Test Enemy: EnemyHealManager has no healManagerDto.HealBar"));
  EXPECT_FALSE(k.GetDamage(10, {0, 0}, true));
  EXPECT_TRUE(k.GetDamage(30, {0, 0}, true));
}

// ------------------------------------------------------------------ blows and death

TEST_F(EnemyScene, ABlowEqualToTheHealthLeftKillsAndLaterBlowsChangeNothing) {
  TestEnemy& k = Spawn();  // 30 health on level 1
  auto& h = Health(k);
  auto* canvas = h.healManagerDto.HealBarCanvas.Get();
  ASSERT_NE(canvas, nullptr);
  // The log line shows the health before the blow. Afterwards 18 of 30 is left, which fills the
  // bar to 0.6.
  EXPECT_FALSE(k.GetDamage(12, {0, 0}, false));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "hasCritic12ForEnemyCurrent Heal30"));
  EXPECT_TRUE(k.isHurt);
  EXPECT_FLOAT_EQ(h.healManagerDto.HealBar->fillAmount, 0.6f);

  // The blow takes exactly the 18 that are left, so a health of 0 already means dead. GetDamage
  // answers true from here on.
  EXPECT_TRUE(k.GetDamage(18, {0.5f, 0.25f}, false));
  EXPECT_TRUE(k.isDead);
  EXPECT_FLOAT_EQ(h.CurrentHeal, 0.0f);
  EXPECT_TRUE(canvas->enabled()) << "at exactly 0 the bar stays";

  // Already dead: true, and nothing changes.
  EXPECT_TRUE(k.GetDamage(5, {0, 0}, false));
  EXPECT_FLOAT_EQ(h.CurrentHeal, 0.0f);
  // The blow on the dead enemy must not set off the death animation a second time.
  EXPECT_EQ(Anim(k).TriggerCount("dead"), 1);
}

TEST_F(EnemyScene, DeathMakesTheColliderATriggerDropsTheBodyAndRemovesTheEnemyAfterThreeSeconds) {
  engine::Template t = Template();
  engine::Template effect = engine.CreateTemplate("Dead Effect");
  engine::Template blood = engine.CreateTemplate("Hurt Effect");
  t->GetBehaviour<TestEnemy>()->DeadEffect = effect;
  t->GetBehaviour<TestEnemy>()->GetDamageParticleEffect = blood;
  TestEnemy& k = Spawn({0, 0}, t);
  // The enemy will be removed during the test, which leaves k dangling. This reference turns false
  // instead, so it is what the last checks use.
  engine::Ref<engine::GameObject> o = k.gameObject().SelfRef();
  // A blow that does not kill spawns the hurt effect at the point of impact and leaves the death
  // effect out.
  k.GetDamage(1, {0.3f, 0.1f}, false);
  ASSERT_NE(engine.Find("Hurt Effect"), nullptr);
  EXPECT_EQ(engine.Find("Hurt Effect")->transform().Position(), (Vec2{0.3f, 0.1f}));
  EXPECT_EQ(engine.Find("Dead Effect"), nullptr);

  // Of the remaining 29, a blow of 40 leads to -11. Below zero the bar's canvas is switched off,
  // whereas at exactly 0 it stays on.
  EXPECT_TRUE(k.GetDamage(40, {0.5f, 0.25f}, false));
  ASSERT_NE(Health(k).healManagerDto.HealBarCanvas.Get(), nullptr);
  EXPECT_FALSE(Health(k).healManagerDto.HealBarCanvas->enabled()) << "below 0 the bar's canvas is off";
  EXPECT_TRUE(k.GetBehaviour<engine::Collider2D>()->isTrigger);
  // The template hovers with a gravity scale of 0, so it is this change on death that makes the
  // body fall.
  EXPECT_FLOAT_EQ(k.GetBehaviour<engine::Rigidbody2D>()->gravityScale, 2.0f);
  EXPECT_TRUE(Anim(k).GetBool("isDead"));
  ASSERT_NE(engine.Find("Dead Effect"), nullptr);
  EXPECT_EQ(engine.Find("Dead Effect")->transform().Position(), (Vec2{0.5f, 0.25f}));

  // The two waits bracket the removal after three seconds: at 2.9 the enemy must still exist, at
  // 3.1 it must be gone.
  For(2.9f);
  ASSERT_TRUE(o);
  EXPECT_LT(o->transform().Position().y, -1.0f) << "a dynamic body falls";
  For(0.2f);
  EXPECT_FALSE(o);
}

TEST_F(EnemyScene, OverlappingHurtWindowsAreNotMerged) {
  TestEnemy& k = Spawn();
  k.GetDamage(1, {0, 0}, false);
  // Each blow opens its own window of 0.3 seconds on the same flag, and the end of a window clears
  // the flag whatever else is running. The second would last until 0.5 seconds, yet isHurt is
  // false at 0.32.
  For(0.2f);
  k.GetDamage(1, {0, 0}, false);
  For(0.06f);  // 0.26 s after the first blow
  EXPECT_TRUE(k.isHurt);
  For(0.06f);  // 0.32 s: the first window has ended, the second still runs
  EXPECT_FALSE(k.isHurt);
}

TEST_F(EnemyScene, CriticalBlowsPopUpTheTruncatedNumber) {
  struct Case {
    float damage;
    bool critic;
    const char* shown;  // null: no pop-up
  } cases[] = {{81.9f, true, "81"}, {0.5f, true, "0"}, {7, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    engine::GameObject& o = engine.Spawn(Template(), {0, 0});
    Frame();
    TestEnemy& k = *o.GetBehaviour<TestEnemy>();
    // Raised after the set-up frame, which sets the health itself, so that the blow of 81.9 does
    // not kill an enemy that has only 30.
    Health(k).CurrentHeal = 1000;
    // Pop-ups of earlier cases may still be on show, so the test compares the number before and
    // after instead of expecting one.
    size_t before = engine.FindAllOfType<game::CriticEffectController>().size();
    k.GetDamage(c.damage, {0, 0}, c.critic);
    auto popUps = engine.FindAllOfType<game::CriticEffectController>();
    if (!c.shown) {
      EXPECT_EQ(popUps.size(), before);
      continue;
    }
    ASSERT_EQ(popUps.size(), before + 1);
    EXPECT_EQ(popUps.back()->criticText->text, c.shown);
    EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Info, "Critic Damage"));
  }
  // The pop-up takes the main camera, rises and goes.
  auto& camera = scene.CreateObject("Main Camera").AddBehaviour<engine::Camera>();
  engine::GameObject& o = engine.Spawn(Template(), {0, 0});
  Frame();
  o.GetBehaviour<TestEnemy>()->GetDamage(2, {0, 0}, true);
  // Gives the new pop-up a frame to set itself up before its camera is checked.
  Frame();
  auto* popUp = engine.FindAllOfType<game::CriticEffectController>().back();
  EXPECT_EQ(popUp->Canvas->worldCamera.Get(), &camera);
  // The pop-up removes itself between 0.4 and 0.9 seconds after this point, so it is followed
  // through a reference that turns false.
  engine::Ref<engine::GameObject> shown = popUp->gameObject().SelfRef();
  float y = shown->transform().Position().y;
  For(0.4f);
  ASSERT_TRUE(shown);
  EXPECT_GT(shown->transform().Position().y, y);
  For(0.5f);
  EXPECT_FALSE(shown);
}

// ------------------------------------------------------------------ stuns

TEST_F(EnemyScene, AStunDuringAStunIsIgnoredAndOneAfterItWorks) {
  engine::Template stars = engine.CreateTemplate("Stun Stars");
  TestEnemy& k = Spawn();  // StunSecond 2
  k.GetStun(stars);
  ASSERT_TRUE(k.IsStun);
  ASSERT_NE(k.StunEffect.Get(), nullptr);
  EXPECT_EQ(k.StunEffect->transform().Parent(), &k.transform()) << "the effect moves with the enemy";
  // Remembers the running effect, to show that the second stun neither replaces it nor adds
  // another.
  engine::GameObject* first = k.StunEffect.Get();
  For(1.0f);
  k.GetStun(stars);
  EXPECT_EQ(k.StunEffect.Get(), first);
  // This makes 2.04 seconds since the first stun, just past its 2 seconds. Had the second one
  // restarted the time, the enemy would be stunned until 3 seconds.
  For(1.04f);
  EXPECT_FALSE(k.IsStun) << "not lengthened by the second stun";
  EXPECT_EQ(k.StunEffect.Get(), nullptr);
  k.GetStun(stars);
  EXPECT_TRUE(k.IsStun);
}

// ------------------------------------------------------------------ the attack cycle

TEST_F(EnemyScene, AConfirmedAttackHitsAfterTheAnimationDelay) {
  // The distance is about 1.58, within the reach of 2, so the attack is not dropped during the
  // wind-up.
  player->transform().SetPosition({1.5f, 0.5f});
  TestEnemy& k = Spawn();
  Attack(k);
  // The checks stand just before and just after each of the two 0.4 second waits: 0.38 and 0.42
  // for the animation trigger, 0.78 and 0.84 for the hit. The flag hasAttack goes down with the
  // trigger, not with the hit.
  For(0.38f);
  EXPECT_TRUE(k.hasAttack);
  EXPECT_FALSE(Anim(k).IsTriggerSet("attack"));
  For(0.04f);
  EXPECT_FALSE(k.hasAttack);
  EXPECT_EQ(Anim(k).TriggerCount("attack"), 1);
  For(0.36f);
  EXPECT_EQ(k.hits, 0);
  For(0.06f);
  EXPECT_EQ(k.hits, 1);
}

TEST_F(EnemyScene, WhatDropsOrCancelsAnAttack) {
  // During the wind-up: the player leaving reach, a stun, a hurt window, the player's death or
  // the win drops the attack. During the animation delay: a hurt window, the death or the win
  // cancels the hit, a stun does not.
  struct Case {
    const char* name;
    // 0.2 falls in the wind-up, which runs to 0.4 seconds, and 0.6 in the animation delay, which
    // runs to 0.8.
    float at;  // seconds after the decision
    int what;  // 0 leave reach, 1 stun, 2 blow, 3 the level won, 4 the player killed
    bool trigger, hit;
  } cases[] = {
      {"leaves reach in the wind-up", 0.2f, 0, false, false},
      {"stunned in the wind-up", 0.2f, 1, false, false},
      {"hurt in the wind-up", 0.2f, 2, false, false},
      {"won in the wind-up", 0.2f, 3, false, false},
      {"player killed in the wind-up", 0.2f, 4, false, false},
      {"stunned in the delay", 0.6f, 1, true, true},
      {"hurt in the delay", 0.6f, 2, true, false},
      {"won in the delay", 0.6f, 3, true, false},
      {"player killed in the delay", 0.6f, 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The win flag belongs to the engine's run state, which all the cases share, so a case that
    // sets it would otherwise cancel the attacks of the next.
    game::LevelRunState::Of(engine).won = false;
    // A fresh player each time, with its health (a killed one stays dead).
    engine.RemoveNow(*player);
    player = &scene.CreateObject("Player");
    player->tag = "Player";
    auto& health = player->AddBehaviour<game::HealManager>();
    player->transform().SetPosition({1.5f, 0});
    engine::GameObject& o = engine.Spawn(Template(), {0, 0});
    Frame();
    TestEnemy& k = *o.GetBehaviour<TestEnemy>();
    Attack(k);
    For(c.at);
    // Just past the reach of 2; the player stood at 1.5 when the attack began.
    if (c.what == 0) player->transform().SetPosition({2.1f, 0});
    if (c.what == 1) k.GetStun(nullptr);
    if (c.what == 2) k.GetDamage(1, {0, 0}, false);
    if (c.what == 3) game::LevelRunState::Of(engine).won = true;
    if (c.what == 4) {
      // Lowered to 1 so that one blow of 5 is sure to kill. The asserts make certain the player is
      // dead before the outcome is judged.
      health.CurrentHeal = 1.0f;
      ASSERT_TRUE(health.Damage(5.0f));
      ASSERT_TRUE(health.IsDead());
    }
    // Long enough for the hit in either phase, so a count of 0 means it was cancelled and not
    // merely late. A stun lasts 2 seconds, which shows that the hit in the delay lands while the
    // enemy is stunned.
    For(1.0f);
    EXPECT_FALSE(k.hasAttack);
    EXPECT_EQ(Anim(k).TriggerCount("attack") > 0, c.trigger);
    EXPECT_EQ(k.hits, c.hit ? 1 : 0);
    engine.RemoveNow(o);
  }
}

// ------------------------------------------------------------------ facing and approach

TEST_F(EnemyScene, FacingMirrorsTheEnemyAndItsPointsAndTheApproachStepsAtMoveSpeed) {
  engine::Template t = Template();
  // The child sits 0.5 to the right of the enemy, so the sign of its world position shows which
  // way the enemy faces.
  engine.CreateTemplateChild(*t, "Attack Point").transform().SetLocalPosition({0.5f, 0});
  TestEnemy& k = Spawn({0, 0}, t);
  engine::Transform* point = k.transform().Find("Attack Point");
  player->transform().SetPosition({-4, 3});
  k.FaceToPlayer();
  EXPECT_NEAR(point->Position().x, -0.5f, 1e-5f);
  player->transform().SetPosition({0, 3});  // straight above: the facing stays
  k.FaceToPlayer();
  EXPECT_NEAR(point->Position().x, -0.5f, 1e-5f);
  player->transform().SetPosition({4, 0});
  k.FaceToPlayer();
  EXPECT_NEAR(point->Position().x, 0.5f, 1e-5f);

  // One step of MoveSpeed (2) x dt toward (3, 4), then a snap onto a target within the step.
  engine.time.deltaTime = 0.1f;
  k.MoveTowards({3, 4});
  EXPECT_NEAR(k.transform().Position().x, 0.12f, 1e-5f);
  EXPECT_NEAR(k.transform().Position().y, 0.16f, 1e-5f);
  // The target is now only about 0.09 away, less than one step, so the enemy must land on it
  // exactly instead of overshooting.
  k.MoveTowards({0.2f, 0.2f});
  EXPECT_EQ(k.transform().Position(), (Vec2{0.2f, 0.2f}));
  k.Move();
  EXPECT_TRUE(Anim(k).IsTriggerSet("walk"));
}

// ------------------------------------------------------------------ loot

TEST_F(EnemyScene, LootRollsEachItemInOrderAndStandsInARowOnce) {
  // A draw r from 0 to 4 per item; the item drops when the boss level is at least r, and each
  // dropped item stands 0.4 further right, one unit above the enemy.
  auto& table = scene.CreateObject("Attack").AddBehaviour<game::EnemyDropObjects>();
  for (const char* name : {"Coin A", "Coin B", "Coin C", "Coin D", "Coin E", "Coin F"})
    table.Features.push_back(engine.CreateTemplate(name));
  for (int level : {0, 2, 4}) {
    SCOPED_TRACE(level);
    engine::GameObject& o = engine.Spawn(Template(), {3, 1});
    Frame();
    TestEnemy& k = *o.GetBehaviour<TestEnemy>();
    k.enemyLevel = level;
    // Both generators get the same seed, so the test can work out the expected drops itself. That
    // holds only while the loot code makes one draw per item, in list order, with nothing else
    // drawing in between.
    engine.random.Seed(1234);
    engine::Random mirror(1234);
    std::vector<std::pair<std::string, float>> expected;
    float x = 3;
    for (const auto& item : table.Features) {
      // The position advances only for an item that drops, so skipped items leave no gap in the
      // row: the first dropped one stands at 3.4, the next at 3.8.
      if (level >= mirror.Range(0, 5)) expected.push_back({item->name, x += 0.4f});
    }
    k.InstantiateDropOjects(&table);
    k.InstantiateDropOjects(&table);  // at most once
    std::vector<std::pair<std::string, float>> dropped;
    for (auto& obj : scene.Objects()) {
      if (!obj->IsLive() || obj->name.rfind("Coin", 0) != 0) continue;
      EXPECT_FLOAT_EQ(obj->transform().Position().y, 2.0f);
      dropped.push_back({obj->name, obj->transform().Position().x});
      engine.RemoveNow(*obj);
    }
    ASSERT_EQ(dropped.size(), expected.size());
    for (size_t i = 0; i < dropped.size(); ++i) {
      EXPECT_EQ(dropped[i].first, expected[i].first);
      EXPECT_NEAR(dropped[i].second, expected[i].second, 1e-5f);
    }
    // Draws go no higher than 4, so this level passes every roll. At level 0 only a draw of 0 lets
    // an item drop.
    if (level == 4) {
      EXPECT_EQ(dropped.size(), table.Features.size()) << "level 4 drops everything";
    }
    engine.RemoveNow(o);
  }
}

// ------------------------------------------------------------------ ground

TEST_F(EnemyScene, ADeadEnemyStopsOnTheGround) {
  auto& ground = scene.CreateObject("Ground");
  ground.tag = "Ground";
  ground.SetLayer(engine::NameToLayer("Ground"));
  // With a height of 1 the ground reaches from -2.5 to -1.5, below an enemy that hovers at 0 until
  // it is killed.
  ground.transform().SetPosition({0, -2});
  ground.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {10, 1}; });
  TestEnemy& k = Spawn();
  k.GetDamage(100, {0, 0}, false);
  For(1.0f);
  // Touching the ground turns the falling body static, which is why its height no longer changes
  // in the second that follows.
  EXPECT_EQ(k.GetBehaviour<engine::Rigidbody2D>()->GetBodyType(), engine::BodyType::Static);
  float y = k.transform().Position().y;
  EXPECT_GT(y, -2.5f) << "it fell onto the ground, not through it";
  // Two seconds after death in total, still short of the three after which the enemy is removed,
  // so k can be read.
  For(1.0f);
  EXPECT_FLOAT_EQ(k.transform().Position().y, y);
}

}  // namespace
