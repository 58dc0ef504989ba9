// The hovering enemies (bats and wisps) on the templates content builds for them: the band
// between EscapeDistance and EnemyAttackDistance where they attack, the flight to an absolute
// height, kind 11 freezing while stunned, the direct strike, the summoning hits, templates
// missing a part, and one short run of a bat against a target that comes close and backs off.
#include <algorithm>
#include <vector>

#include "game/enemies/Ememy_10_Controller.h"
#include "game/enemies/Ememy_11_Controller.h"
#include "game/enemies/Ememy_12_Controller.h"
#include "game/enemies/MeleeEnemyController.h"
#include "tests/game/enemies/HoverWorld.h"

namespace {

using game::HovererEnemyController;
using hover_test::FlyerWorld;
using hover_test::kPost;
using hover_test::Vec2;

TEST_F(FlyerWorld, HoverersAreBuiltWithTheirPartsAndAnAttackBand) {
  ASSERT_EQ(content::HoverEnemyKinds(), (std::vector<int>{10, 11, 12}));
  std::map<std::string, std::string> classes;
  for (int number : content::HoverEnemyKinds()) {
    SCOPED_TRACE(number);
    const engine::Template& t = templates.at("Enemy_" + std::to_string(number));
    EXPECT_EQ(t->tag, "Enemy");
    EXPECT_EQ(t->Layer(), engine::NameToLayer("Enemy"));
    ASSERT_NE(t->GetBehaviour<engine::BoxCollider2D>(), nullptr);
    EXPECT_TRUE(t->GetBehaviour<engine::BoxCollider2D>()->isTrigger);
    ASSERT_NE(t->GetBehaviour<engine::Rigidbody2D>(), nullptr);
    EXPECT_EQ(t->GetBehaviour<engine::Rigidbody2D>()->gravityScale, 0.0f);
    auto* k = t->GetBehaviour<HovererEnemyController>();
    ASSERT_NE(k, nullptr);
    classes[k->TypeName()] = t->name;
    ASSERT_TRUE(k->AttackPoint);
    EXPECT_EQ(k->AttackPoint->transform().Parent(), &t->transform());
    EXPECT_TRUE(k->AttackParticleEffect);
    EXPECT_GE(k->EnemyShield, 5.0f);
    EXPECT_LE(k->EnemyShield, 90.0f);
    EXPECT_GE(k->EnemyAttackDistance, 1.0f);
    EXPECT_LE(k->EnemyAttackDistance, 15.0f);
    EXPECT_GE(k->MoveSpeed, 1.0f);
    EXPECT_LE(k->MoveSpeed, 9.0f);
    for (float seconds : {k->AttackDelaySecondByAnimation, k->HurtDelaySecond}) {
      EXPECT_GE(seconds, 0.1f);
      EXPECT_LE(seconds, 2.0f);
    }
    // A band where it attacks, inside its sight.
    EXPECT_GT(k->EscapeDistance, 0.0f);
    EXPECT_LT(k->EscapeDistance, k->EnemyAttackDistance);
    EXPECT_GT(k->MoveDistance, k->EnemyAttackDistance);
  }
  EXPECT_EQ(classes, (std::map<std::string, std::string>{{"Ememy_10_Controller", "Enemy_10"},
                                                         {"Ememy_11_Controller", "Enemy_11"},
                                                         {"Ememy_12_Controller", "Enemy_12"}}));
  // The wisps summon the walkers and the bat.
  auto* eleven = templates.at("Enemy_11")->GetBehaviour<game::Ememy_11_Controller>();
  ASSERT_EQ(eleven->SpamObject.size(), content::WispSummons().size());
  for (size_t i = 0; i < eleven->SpamObject.size(); ++i)
    EXPECT_EQ(eleven->SpamObject[i].get(), templates.at(content::WispSummons()[i]).get());
  EXPECT_EQ(templates.at("Enemy_12")->GetBehaviour<game::Ememy_12_Controller>()->SpamObject.get(),
            templates.at("Enemy_10").get());
  for (int number : content::HoverEnemyKinds()) Spawn<HovererEnemyController>(number);
  EXPECT_EQ(Errors(), 0);
}

// With the target level with the enemy at distances measured in its own EscapeDistance (E),
// EnemyAttackDistance (A) and MoveDistance (M): at M it does nothing; at A exactly it still
// approaches (a chaser would attack); between E and A it starts an attack and stays; inside E
// it flees, with no walk trigger.
TEST_F(FlyerWorld, HoverersAttackOnlyBetweenEscapeAndAttackDistance) {
  struct Case {
    const char* what;
    float (*distance)(const HovererEnemyController&);
    bool moves, walks, attacks, flees;
  } cases[] = {
      {"at MoveDistance", [](const HovererEnemyController& e) { return e.MoveDistance; }, false, false, false, false},
      {"at EnemyAttackDistance", [](const HovererEnemyController& e) { return e.EnemyAttackDistance; }, true, true, false, false},
      {"in the band", [](const HovererEnemyController& e) { return (e.EscapeDistance + e.EnemyAttackDistance) * 0.5f; }, false,
       false, true, false},
      {"inside EscapeDistance", [](const HovererEnemyController& e) { return e.EscapeDistance * 0.5f; }, true, false, false,
       true},
  };
  for (int number : content::HoverEnemyKinds())
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(number) + " " + c.what);
      auto& e = Spawn<HovererEnemyController>(number);
      PlaceTarget(c.distance(e));
      int walks = Walks(e);
      Frame();
      EXPECT_EQ(e.transform().Position() != kPost, c.moves);
      EXPECT_EQ(Walks(e) > walks, c.walks);
      EXPECT_EQ(e.hasAttack, c.attacks);
      EXPECT_EQ(e.isEscape, c.flees);
      engine.RemoveNow(e.gameObject());
    }
}

// A flight aims at a height drawn from [8, 10] in the world, not above the player: with a speed
// that reaches the target in one step, the enemy's height is the drawn one whether the player
// stands low or high; the horizontal aim is the player's x plus EscapeOffset.
TEST_F(FlyerWorld, AFlightAimsAtAnAbsoluteHeightWhateverThePlayersHeight) {
  auto& e = Spawn<HovererEnemyController>(10);
  e.MoveSpeed = 1e5f;
  e.EscapeDistance = 1e4f;
  e.EscapeOffset = 1.5f;
  float low = 100.0f, high = -100.0f;
  for (float playerY : {-40.0f, 0.5f, 9.0f, 60.0f}) {
    target->transform().SetPosition({5.0f, playerY});
    for (int i = 0; i < 30; ++i) {
      Frame();
      Vec2 at = e.transform().Position();
      EXPECT_TRUE(e.isEscape);
      EXPECT_NEAR(at.x, 6.5f, 1e-3f);
      low = std::min(low, at.y);
      high = std::max(high, at.y);
    }
  }
  EXPECT_GE(low, 8.0f);
  EXPECT_LE(high, 10.0f);
  // The heights are drawn anew each step, across the range.
  EXPECT_GT(high - low, 1.0f);
}

// Stunned while fleeing, kind 11 stops in the air; kinds 10 and 12 keep fleeing (a stun does not
// hold a flight).
TEST_F(FlyerWorld, OnlyKindElevenStopsWhenStunnedWhileFleeing) {
  for (int number : content::HoverEnemyKinds()) {
    SCOPED_TRACE(number);
    auto& e = Spawn<HovererEnemyController>(number);
    PlaceTarget(e.EscapeDistance * 0.5f);
    Frame(3);
    ASSERT_TRUE(e.isEscape);
    e.GetStun({});
    Frame();
    Vec2 at = e.transform().Position();
    For(0.5f);
    EXPECT_TRUE(e.IsStun);
    EXPECT_EQ(e.transform().Position() == at, number == 11);
    engine.RemoveNow(e.gameObject());
  }
}

// The bat's direct strike lands on the player wherever the player is (the wind-up's reach test
// is the only one): damage, the flash, the spark at the player, a flight; the attack point goes
// to the bat's world-left side and EscapeOffset is redrawn inside [-2, 3].
TEST_F(FlyerWorld, TheDirectStrikeHitsThePlayerWhereverItIs) {
  auto& e = Spawn<game::Ememy_10_Controller>(10);
  TargetHealth().Shield = 0.0f;
  for (float dx : {3.0f, -3.0f, 50.0f}) {
    SCOPED_TRACE(dx);
    PlaceTarget(dx);
    e.FaceToPlayer();
    TargetHealth().CurrentHeal = TargetHealth().StartHeal = 70.0f;
    e.isEscape = false;
    size_t before = scene.Objects().size();
    e.Attack();
    EXPECT_NEAR(70.0f - TargetHealth().CurrentHeal, e.Damage, 1e-3f);
    EXPECT_TRUE(e.isEscape);
    EXPECT_GE(e.EscapeOffset, -2.0f);
    EXPECT_LE(e.EscapeOffset, 3.0f);
    EXPECT_FLOAT_EQ(e.AttackPoint->transform().LocalPosition().x, -e.transform().Right().x);
    // One spark, at the player's position.
    ASSERT_EQ(scene.Objects().size(), before + 1);
    EXPECT_EQ(scene.Objects().back()->transform().Position(), target->transform().Position());
  }
  // A player without health is not struck and sends nothing fleeing.
  target->RemoveBehaviour(target->GetBehaviour<game::HealManager>());
  e.isEscape = false;
  size_t before = scene.Objects().size();
  e.Attack();
  EXPECT_FALSE(e.isEscape);
  EXPECT_EQ(scene.Objects().size(), before);
}

// The wisps' hit spawns a minion at the wisp (kind 11 each of its three walkers over enough
// hits, kind 12 its bat) and deals no damage.
TEST_F(FlyerWorld, TheSummoningHitsSpawnTheirMinionsAtTheWisp) {
  auto& eleven = Spawn<game::Ememy_11_Controller>(11);
  PlaceTarget(5.0f);
  std::map<std::string, int> kinds;
  for (int i = 0; i < 40; ++i) {
    size_t before = scene.Objects().size();
    eleven.Attack();
    std::vector<game::BaseEnemyController*> minions = NewEnemies(before);
    ASSERT_EQ(minions.size(), 1u);
    ASSERT_NE(dynamic_cast<game::MeleeEnemyController*>(minions[0]), nullptr);
    ++kinds[minions[0]->TypeName()];
    EXPECT_EQ(minions[0]->transform().Position(), eleven.transform().Position());
    engine.RemoveNow(minions[0]->gameObject());
  }
  EXPECT_EQ(kinds.size(), 3u);
  EXPECT_EQ(TargetHealth().CurrentHeal, TargetHealth().StartHeal);

  auto& twelve = Spawn<game::Ememy_12_Controller>(12);
  size_t before = scene.Objects().size();
  twelve.Attack();
  std::vector<game::BaseEnemyController*> minions = NewEnemies(before);
  ASSERT_EQ(minions.size(), 1u);
  EXPECT_EQ(std::string(minions[0]->TypeName()), "Ememy_10_Controller");
  EXPECT_EQ(minions[0]->transform().Position(), twelve.transform().Position());
}

// A wisp without minions, or a bat without its attack point, names the object and the field once
// and keeps flying; the wisp's hits spawn nothing, the bat never winds up and its hit does nothing.
TEST_F(FlyerWorld, HoverersMissingAPartSayWhichAndKeepFlying) {
  struct Case {
    int number;
    const char* error;
    void (*strip)(engine::Template&);
  } cases[] = {
      {11, "Lonely: Ememy_11_Controller has no SpamObject",
       [](engine::Template& t) { t->GetBehaviour<game::Ememy_11_Controller>()->SpamObject.clear(); }},
      {12, "Lonely: Ememy_12_Controller has no SpamObject",
       [](engine::Template& t) { t->GetBehaviour<game::Ememy_12_Controller>()->SpamObject = {}; }},
      {10, "Lonely: Ememy_10_Controller has no AttackPoint",
       [](engine::Template& t) { t->GetBehaviour<HovererEnemyController>()->AttackPoint = {}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    log.Clear();
    engine::Template& t = templates.at("Enemy_" + std::to_string(c.number));
    t->name = "Lonely";
    c.strip(t);
    auto& e = Spawn<HovererEnemyController>(c.number);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
    EXPECT_EQ(Errors(), 1);
    PlaceTarget(e.EnemyAttackDistance + 1.0f);
    Frame();
    EXPECT_NE(e.transform().Position(), kPost);
    size_t before = scene.Objects().size();
    TargetHealth().CurrentHeal = TargetHealth().StartHeal = 70.0f;
    e.Attack();
    EXPECT_TRUE(NewEnemies(before).empty());
    EXPECT_EQ(TargetHealth().CurrentHeal, 70.0f);
    if (c.number == 10) {
      PlaceTarget((e.EscapeDistance + e.EnemyAttackDistance) * 0.5f);
      Frame();
      EXPECT_FALSE(e.hasAttack);
    }
    engine.RemoveNow(e.gameObject());
  }
}

// A short run: a bat hovers toward a target inside its sight and strikes it from the band; when
// the target comes right under it, it flies up and away; when the target backs off, it comes
// back down toward it.
TEST_F(FlyerWorld, ABatHoversStrikesFleesAndReturns) {
  auto& bat = Spawn<game::Ememy_10_Controller>(10);
  TargetHealth().CurrentHeal = TargetHealth().StartHeal = 70.0f;
  target->transform().SetPosition({bat.MoveDistance - 1.0f, 0.5f});
  For(6.0f);
  EXPECT_LT(bat.DistanceToPlayer(), bat.EnemyAttackDistance + 0.5f);
  EXPECT_LT(TargetHealth().CurrentHeal, 70.0f);
  // The target jumps up right under it: it flees upward until it is out of EscapeDistance.
  Vec2 at = bat.transform().Position();
  target->transform().SetPosition({at.x, at.y - bat.EscapeDistance * 0.5f});
  Frame();
  EXPECT_TRUE(bat.isEscape);
  For(1.0f);
  EXPECT_GT(bat.transform().Position().y, at.y + 0.3f);
  EXPECT_GE(bat.DistanceToPlayer(), bat.EscapeDistance - 0.1f);
  // The target backs off out of the band: the bat comes down toward it again.
  float high = bat.transform().Position().y;
  target->transform().SetPosition({at.x + bat.EnemyAttackDistance + 2.0f, 0.5f});
  For(1.0f);
  EXPECT_FALSE(bat.isEscape);
  EXPECT_LT(bat.transform().Position().y, high - 0.5f);
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
