// The player's health on the player content builds: health and shield from the saved levels,
// blows through the shield, death handed over once, the hurt flash on the player's picture,
// heals, and the HUD's bar and shield label.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/level/PlayerLook.h"
#include "content/player/PlayerBuilder.h"
#include "content/player/PlayerHealth.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/HealManager.h"
#include "game/data/AssistSettings.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/flow/GameOverController.h"
#include "game/flow/LevelRunState.h"
#include "game/physics/PhysicsConfig.h"

namespace {

using engine::Vec2;
using game::EnumPowerType;
using game::HealManager;

// A level being played with one saved record of each power; `skip` leaves one power out.
void PlayLevel(int healLevel, int shieldLevel, std::optional<EnumPowerType> skip = std::nullopt) {
  // The chosen level and the records are static state, so this must run before a PlayerWorld is
  // built: its constructor runs the frame after which the tests find the saved values taken.
  game::GameLevel level;
  level.Level = 1;
  game::GameManager::GameLevel = level;
  std::vector<game::CharacterPowerLevel> rows;
  int id = 1;
  for (EnumPowerType t : {EnumPowerType::Energy, EnumPowerType::Heal, EnumPowerType::Shield, EnumPowerType::Gold,
                          EnumPowerType::DamagePower, EnumPowerType::Critic}) {
    // Leaving the row out, rather than storing level 0, matters: level 0 is a valid record that
    // still gives 50 health, while a missing one is an error.
    if (skip && *skip == t) continue;
    // Powers other than Heal and Shield are saved at level 1, so the two arguments alone decide
    // the health figures.
    int saved = t == EnumPowerType::Heal ? healLevel : t == EnumPowerType::Shield ? shieldLevel : 1;
    rows.push_back({id++, t, 1, saved});
  }
  game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of(rows);
}

// The level scene's player as the game builds it, standing on a floor.
struct PlayerWorld {
  // The engine is declared first because the scene and the log capture are initialised from it;
  // the capture is in place before the constructor builds anything, so start-up errors are caught
  // too.
  engine::Engine engine;
  engine::Scene& scene = engine.CreateScene("Level");
  engine::LogCapture log{engine.log};
  content::PlayerHud hud;
  engine::GameObject* player = nullptr;
  HealManager* health = nullptr;

  PlayerWorld() {
    engine.log.echoToStderr = false;
    scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
    auto& floor = scene.CreateObject("Floor");
    floor.SetLayer(engine::NameToLayer("Ground"));
    // A box 1 high centred at -0.5 has its top edge at y = 0, and its width of 20 spans x from -10
    // to 10, which also covers the second player one test adds at x = 4.
    floor.transform().SetPosition({0, -0.5f});
    floor.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {20, 1}; });
    // The hud comes before the game-over controller and the player because both are handed it.
    hud = content::AddPlayerHud(scene);
    content::AddGameOverController(scene, hud);
    content::AddCameraFader(scene);
    player = &content::AddPlayer(scene, {0, 0}, hud);
    content::AddPlayerLook(*player);
    content::LinkHurtFlash(*player);
    health = player->GetBehaviour<HealManager>();
    // One frame lets the new components start, so a test can read health, shield and HUD straight
    // after building the world.
    Frame();
  }
  void Frame(int n = 1) {
    // One frame advances exactly one fixed step of 0.02 s, so the frame counts in the tests
    // convert directly to seconds.
    for (int i = 0; i < n; ++i) engine.RunFrame(engine::Time::kFixedDeltaTime);
  }
  bool Lost() { return game::LevelRunState::Of(engine).lost; }
  game::CharacterController2D& Character() { return *player->GetBehaviour<game::CharacterController2D>(); }
  engine::SpriteRenderer& Look() { return *player->transform().Find("Visual")->gameObject().GetBehaviour<engine::SpriteRenderer>(); }
};

struct PlayerHealth : ::testing::Test {
  // GameManager's statics outlive a test's engine. Resetting on both sides keeps a level chosen
  // elsewhere from reaching a test that expects none, and leaves none behind.
  PlayerHealth() { game::GameManager::Reset(); }
  ~PlayerHealth() override { game::GameManager::Reset(); }
};

TEST_F(PlayerHealth, HealthAndShieldFromTheSavedLevels) {
  // Health is 50 plus 20 per level and the shield 3 % per level. With levels 5 and 2 that is 150
  // health and 6 %, so a blow of 10 costs 9.4 and leaves 140.6.
  struct Case {
    int heal, shield;
    float start, shieldPercent, afterBlowOf10;
    const char* label;
  } cases[] = {{0, 0, 50, 0, 40, "Shield 0%"}, {1, 1, 70, 3, 60.3f, "Shield 3%"}, {5, 2, 150, 6, 140.6f, "Shield 6%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.heal) + "/" + std::to_string(c.shield));
    PlayLevel(c.heal, c.shield);
    PlayerWorld w;
    ASSERT_NE(w.health, nullptr);
    EXPECT_FLOAT_EQ(w.health->StartHeal, c.start);
    EXPECT_FLOAT_EQ(w.health->CurrentHeal, c.start);
    EXPECT_FLOAT_EQ(w.health->Shield, c.shieldPercent);
    EXPECT_EQ(w.hud.shieldText->text, c.label);
    EXPECT_FLOAT_EQ(w.hud.healBar->fillAmount, 1.0f);
    w.health->Damage(10);
    EXPECT_NEAR(w.health->CurrentHeal, c.afterBlowOf10, 1e-4f);
    EXPECT_NEAR(w.hud.healBar->fillAmount, c.afterBlowOf10 / c.start, 1e-5f);
    EXPECT_FALSE(w.log.ContainsPart(engine::LogLevel::Error, "HealManager"));
  }
}

TEST_F(PlayerHealth, WithoutALevelOrWithAMissingRecordTheAuthoredValuesStay) {
  {
    // The inner scope destroys this world before a level is chosen for the next one. Having no
    // level is a normal state and logs no error, unlike the missing record below.
    PlayerWorld w;  // no level chosen
    EXPECT_FLOAT_EQ(w.health->StartHeal, content::kAuthoredStartHeal);
    EXPECT_FALSE(w.log.ContainsPart(engine::LogLevel::Error, "HealManager"));
  }
  PlayLevel(3, 3, EnumPowerType::Shield);
  PlayerWorld w;
  // The Heal record of level 3 is present, yet health stays authored as well: one missing record
  // keeps both values from being taken.
  EXPECT_FLOAT_EQ(w.health->StartHeal, content::kAuthoredStartHeal);
  EXPECT_FLOAT_EQ(w.health->Shield, 0.0f);
  EXPECT_TRUE(w.log.ContainsPart(engine::LogLevel::Error, "HealManager: expected one saved level of power 3"));
}

TEST_F(PlayerHealth, ExactlyZeroIsAliveAndTheKillingBlowIsTheLast) {
  PlayLevel(1, 0);  // 70 health, no shield
  PlayerWorld w;
  // The return value tells whether the blow landed, not whether it killed. Death needs health
  // strictly below 0, so 70 - 70 = 0 leaves the player alive.
  EXPECT_TRUE(w.health->Damage(70));
  EXPECT_FLOAT_EQ(w.health->CurrentHeal, 0.0f);
  EXPECT_FALSE(w.health->IsDead());
  EXPECT_FALSE(w.Character().IsDead);
  EXPECT_FALSE(w.Lost());
  w.Frame(30);  // past the grace time

  // The blow that takes health below 0 kills; every later one, in the same frame or after,
  // lands no more: the health shown stays the killing blow's.
  auto& animator = *w.player->GetBehaviour<engine::Animator>();
  EXPECT_TRUE(w.health->Damage(0.01f));
  // This refusal alone proves little, since the blow just before also started a grace; the one
  // after the 40 frames below is down to death alone.
  EXPECT_FALSE(w.health->Damage(5));
  EXPECT_TRUE(w.health->IsDead());
  EXPECT_TRUE(w.Character().IsDead);
  EXPECT_EQ(animator.TriggerCount("dead"), 1);
  EXPECT_TRUE(w.hud.gameOver->hasGameOver);
  EXPECT_TRUE(w.Lost());
  // Kept to show that a blow on a dead player does not end the level a second time and move its
  // end time.
  double endedAt = game::LevelRunState::Of(w.engine).endedAt;
  w.Frame(40);
  EXPECT_FALSE(w.health->Damage(5, {1, 0}));
  EXPECT_NEAR(w.health->CurrentHeal, -0.01f, 1e-5f);
  EXPECT_EQ(animator.TriggerCount("dead"), 1);
  EXPECT_EQ(game::LevelRunState::Of(w.engine).endedAt, endedAt);
  // Health is -0.01 here, but the bar's fill is held at 0 instead of going negative.
  EXPECT_FLOAT_EQ(w.hud.healBar->fillAmount, 0.0f);
}

TEST_F(PlayerHealth, AfterTheWinNoBlowLands) {
  PlayLevel(1, 0);
  PlayerWorld w;
  game::LevelRunState::Of(w.engine).won = true;
  // 100 would kill a player with 70 health. A refused blow must also leave no knock, hence the
  // stun check.
  EXPECT_FALSE(w.health->Damage(100, {1, 0}));
  EXPECT_FLOAT_EQ(w.health->CurrentHeal, 70.0f);
  EXPECT_FALSE(w.Character().Stunned());
}

TEST_F(PlayerHealth, ABlowKnocksTheCharacterAwayAndStartsTheGrace) {
  struct Case {
    // An offset from the player, not a world position; it is added to the player's place when the
    // blow is struck. The push goes away from its x, and only when that x is equal does the facing
    // decide.
    Vec2 from;
    bool facingRight;
    float pushX;
    const char* label;
  } cases[] = {{{-2, 0}, true, HealManager::kKnockSpeedX, "from the left: pushed right"},
               {{3, 1}, true, -HealManager::kKnockSpeedX, "from the right: pushed left"},
               {{0, 3}, true, -HealManager::kKnockSpeedX, "from straight above: against the facing"},
               {{0, 3}, false, HealManager::kKnockSpeedX, "from straight above, facing left"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlayLevel(1, 0);
    PlayerWorld w;
    w.Frame(10);  // standing on the floor
    auto& ch = w.Character();
    // Set after the settling frames and right before the blow, so no frame in between can change
    // the facing.
    ch.FacingRight = c.facingRight;
    const Vec2 before = w.player->transform().Position();
    ASSERT_TRUE(w.health->Damage(10, Vec2{before.x + c.from.x, before.y + c.from.y}));
    EXPECT_FLOAT_EQ(w.health->CurrentHeal, 60.0f);
    EXPECT_EQ(ch.externalForce, (Vec2{c.pushX, HealManager::kKnockSpeedY}));
    EXPECT_TRUE(ch.Stunned());
    EXPECT_TRUE(ch.Invulnerable());
    auto* sound = w.player->GetBehaviour<game::CharacterSoundManager>();
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->hurtSound, nullptr) << "the hurt sound is content's";
    // The recorder may be absent, in which case the sound count is skipped instead of failing.
    if (auto* rec = engine::AudioSystem::Of(w.engine).Recorder()) {
      EXPECT_EQ(rec->Count("player_hurt"), 1);
    }

    // During the grace no blow lands, from any source; the body was moved away meanwhile.
    w.Frame(5);
    EXPECT_FALSE(w.health->Damage(10, before));
    EXPECT_FALSE(w.health->Damage(10));  // nor a hazard's
    EXPECT_FLOAT_EQ(w.health->CurrentHeal, 60.0f);
    const float moved = w.player->transform().Position().x - before.x;
    // The product is positive only if the body moved the same way as the push, so one check serves
    // both directions.
    EXPECT_GT(moved * c.pushX, 0.0f) << moved;
    // With the 5 frames already run, this makes one frame more than the grace lasts: for a grace
    // of N frames, 5 + (N - 4) = N + 1.
    w.Frame(static_cast<int>(HealManager::kGraceSeconds / engine::Time::kFixedDeltaTime) - 4);
    EXPECT_FALSE(ch.Invulnerable());
    EXPECT_TRUE(w.health->Damage(10, before));
    EXPECT_FLOAT_EQ(w.health->CurrentHeal, 50.0f);
  }
}

TEST_F(PlayerHealth, AHazardsBlowKnocksNothingButStartsTheGrace) {
  PlayLevel(1, 0);
  PlayerWorld w;
  w.Frame(10);
  // Without a source position there is no direction to push in, so the blow takes health and
  // starts the grace but sets no force and no stun.
  ASSERT_TRUE(w.health->Damage(10));
  EXPECT_EQ(w.Character().externalForce, (Vec2{0, 0}));
  EXPECT_FALSE(w.Character().Stunned());
  EXPECT_TRUE(w.Character().Invulnerable());
}

TEST_F(PlayerHealth, TheSpriteBlinksThroughTheGraceAndEndsWhite) {
  PlayLevel(1, 0);
  PlayerWorld w;
  ASSERT_TRUE(w.health->Damage(10, {1, 0}));
  // Damage takes the health and starts the grace; the red tint comes from this separate call, so a
  // test has to make both to see flash and blinking together.
  w.health->DamageEffect({0, 0});
  EXPECT_EQ(w.Look().color, (engine::Color{1, 0, 0, 1}));
  int dimmed = 0;
  for (int i = 0; i < 24; ++i) {
    w.Frame();
    if (w.Look().color.a < 1.0f) ++dimmed;
  }
  EXPECT_GT(dimmed, 4) << "the picture blinks while the grace lasts";
  // This brings the total to 34 frames, 0.68 s. Comparing with full white also checks that the
  // blinking gives the alpha back.
  w.Frame(10);
  EXPECT_EQ(w.Look().color, engine::Color::White());
}

TEST_F(PlayerHealth, AShieldOfAHundredPercentOrMoreHealsPastFullHealth) {
  // The shield is not capped: at 102 % a blow of 10 becomes 10 x (1 - 1.02) = -0.2, which raises
  // health from 50 to 50.2.
  PlayLevel(0, 34);  // 102 %
  PlayerWorld w;
  w.health->Damage(10);
  EXPECT_NEAR(w.health->CurrentHeal, 50.2f, 1e-4f);
  EXPECT_FALSE(w.health->IsDead());
  w.health->AddHeal(100);
  EXPECT_FLOAT_EQ(w.health->CurrentHeal, 50.0f) << "a heal caps at full health, even from above";
}

TEST_F(PlayerHealth, APlayerWithoutItsGameOverControllerSaysSoAndStillDies) {
  PlayLevel(0, 0);
  PlayerWorld w;
  engine::Engine& e = w.engine;
  // A second player in the same scene whose endings were left unset.
  engine::GameObject* lone = &content::AddPlayer(w.scene, {4, 0}, w.hud);
  lone->name = "Lone Player";
  auto* other = lone->GetBehaviour<HealManager>();
  // Cleared before the next frame, because the missing controller is reported when the component
  // starts; the count of 1 also shows it is reported once.
  other->gameOverController = {};
  w.Frame();
  EXPECT_EQ(w.log.Count(engine::LogLevel::Error, "Lone Player: HealManager has no gameOverController"), 1);
  other->Damage(100);
  EXPECT_TRUE(other->IsDead());
  EXPECT_TRUE(lone->GetBehaviour<game::CharacterController2D>()->IsDead);
  // The character's death does not depend on the controller, but the level's loss does: without
  // one, the run state stays untouched.
  EXPECT_FALSE(game::LevelRunState::Of(e).lost);
}

TEST_F(PlayerHealth, TheHurtFlashTintsThePictureRedForATenthOfASecond) {
  PlayLevel(1, 1);
  PlayerWorld w;
  engine::Template spark = w.engine.CreateTemplate("Hurt Spark");
  w.health->DamageEffect({3, 2}, spark);
  EXPECT_EQ(w.Look().color, (engine::Color{1, 0, 0, 1}));
  // A Ref turns empty once its object is destroyed, so the last check can ask whether the spark is
  // gone; a raw pointer would dangle there.
  engine::Ref<engine::GameObject> spawned = w.engine.Find("Hurt Spark")->SelfRef();
  EXPECT_EQ(spawned->transform().Position(), (Vec2{3, 2}));
  w.Frame(4);  // 0.08 s
  EXPECT_EQ(w.Look().color, (engine::Color{1, 0, 0, 1}));
  // Six frames are 0.12 s, just past the flash's tenth of a second.
  w.Frame(2);
  EXPECT_EQ(w.Look().color, engine::Color::White());
  // With no template given, the picture is tinted but no spark is spawned.
  w.health->DamageEffect({3, 2});
  EXPECT_EQ(w.Look().color, (engine::Color{1, 0, 0, 1}));
  w.Frame(50);  // past 1 s since the spark
  EXPECT_EQ(w.Look().color, engine::Color::White());
  EXPECT_FALSE(spawned);
}

TEST_F(PlayerHealth, InvincibilityTakesNoHealthAndReduceFlashesPalesTheFlash) {
  PlayLevel(1, 1);
  PlayerWorld w;
  const float full = w.health->CurrentHeal;
  game::AssistSettings::Invincible = true;
  game::AssistSettings::ReduceFlashes = true;
  w.health->Damage(full * 2);
  w.health->DamageEffect({3, 2});
  // The colour is copied while the settings are on. They are static and the fixture does not reset
  // them, so the test does so itself before checking anything.
  const engine::Color flash = w.Look().color;
  game::AssistSettings::Reset();
  EXPECT_EQ(w.health->CurrentHeal, full);
  EXPECT_FALSE(w.health->IsDead());
  // Still red, but green and blue stay at 0.6 instead of dropping to 0, a smaller jump from white.
  EXPECT_EQ(flash, (engine::Color{1, 0.6f, 0.6f, 1}));
  w.Frame(6);
  EXPECT_EQ(w.Look().color, engine::Color::White());
  // Off again, the same blow lands in full.
  w.health->Damage(full * 2);
  // 140 less the 3 % shield is 135.8, taking health from 70 to -65.8. It lands only 0.12 s after
  // the blow taken while Invincible, so no grace from that one may still be running.
  EXPECT_TRUE(w.health->IsDead());
}

}  // namespace
