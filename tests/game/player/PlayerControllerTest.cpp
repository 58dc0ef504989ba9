// The player controller: what the actions of the "Player" map do to the character, the
// attack and dash gates (slot ready, energy, cooldown, the character's consent), coins,
// victory and the soft respawn.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "PlayerFixture.h"
#include "game/data/DefaultSettings.h"

namespace {

using engine::LogLevel;
using engine::Vec2;
using game::DefaultSettings;
using game::PlayerController;

// Counts the strikes the controller starts, in place of the attack of class A.
template <class A>
class CountingAttack : public A {
  QM_BEHAVIOUR(CountingAttack)
 public:
  int attacks = 0;
  void Attack() override { ++attacks; }

 protected:
  void CheckReferences() override {}
};

// A level being played from a fresh save: no level completed, so no skill unlocked. A test
// that needs a skill completes its unlock level before it builds the player.
struct PlayerControllerTest : playertest::PlayerScene {
  void SetUp() override {
    playertest::PlayLevel(0, 1);
    Solid("Floor", {{-30, -2}, {30, 0}});
  }
};

// Tests that build one level per case.
struct PlayerCasesTest : playertest::GameStateFixture {
  // The player on a floor with `maxLevel` the highest completed level.
  static void BuildOn(playertest::PlayerLevel& run, int maxLevel) {
    playertest::PlayLevel(0, 1);
    DefaultSettings::MaxLevel = maxLevel;
    run.Solid("Floor", {{-30, -2}, {30, 0}});
    run.Build();
  }
};

TEST_F(PlayerControllerTest, CreationLogsAMissingCameraControllerAndGoesOn) {
  for (bool withCamera : {true, false}) {
    SCOPED_TRACE(withCamera ? "with a camera controller" : "without one");
    engine::Engine e;
    e.CreateScene("Level");
    engine::LogCapture lines(e.log);
    auto hud = content::AddPlayerHud(*e.ActiveScene());
    if (withCamera) content::AddCameraFader(*e.ActiveScene());
    auto& p = content::AddPlayer(*e.ActiveScene(), {0, 0}, hud);
    auto* controller = p.GetBehaviour<PlayerController>();
    EXPECT_EQ(lines.Count(LogLevel::Error, PlayerController::kMissingCameraLine), withCamera ? 0 : 1);
    EXPECT_EQ(static_cast<bool>(controller->cameraController), withCamera);
    EXPECT_TRUE(controller->character);
    EXPECT_TRUE(controller->checkpoint);
    ASSERT_TRUE(controller->controls);
    EXPECT_TRUE(controller->controls->Player().enabled());
  }
}

TEST_F(PlayerControllerTest, MovementValuesReachTheAxis) {
  Build();
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, float>> controls;
    Vec2 low, high;  // the axis lies between these
  } cases[] = {
      {"right arrow and D", {{"<Keyboard>/rightArrow", 1}, {"<Keyboard>/d", 1}}, {1, 0}, {1, 0}},
      {"right and up arrows", {{"<Keyboard>/rightArrow", 1}, {"<Keyboard>/upArrow", 1}}, {0.70f, 0.70f}, {0.71f, 0.71f}},
      {"stick half right", {{"<Gamepad>/leftStick/x", 0.5f}}, {0.01f, 0}, {0.99f, 0}},
      {"stick in its dead zone", {{"<Gamepad>/leftStick/x", 0.1f}}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& [path, v] : c.controls) Set(path, v);
    Frame();
    EXPECT_GE(pc->axis.x, c.low.x);
    EXPECT_LE(pc->axis.x, c.high.x);
    EXPECT_GE(pc->axis.y, c.low.y);
    EXPECT_LE(pc->axis.y, c.high.y);
    for (auto& [path, v] : c.controls) Set(path, 0.0f);
    Frame();
    EXPECT_EQ(pc->axis, Vec2{});
  }
}

TEST_F(PlayerControllerTest, StickPushedDownSteersDownAndPressesDown) {
  Build();
  ch->IsDown = true;  // content may set it; "Down" canceled runs the character's EndDown
  Press("<Gamepad>/leftStick/down");
  Frame();
  EXPECT_FLOAT_EQ(pc->axis.y, -1.0f);
  EXPECT_TRUE(pc->controls->Player().Down().inProgress());
  EXPECT_TRUE(ch->IsDown);
  Release("<Gamepad>/leftStick/down");
  Frame();
  EXPECT_EQ(pc->axis, Vec2{});
  EXPECT_FALSE(ch->IsDown);
}

TEST_F(PlayerCasesTest, AttackKeysPayTheirSlotAndStartTheirAttack) {
  struct Key {
    const char* path;
    size_t slot;  // entry of the player's slot list that cools down
    int attack;   // the attack the character is asked for and that strikes
    float cost;
    std::optional<game::EnmSkil> skill;  // unlocks the slot
  } const keys[] = {
      {"<Keyboard>/1", 0, 1, 10, {}},
      {"<Keyboard>/2", 1, 2, 30, game::EnmSkil::Zone},
      {"<Keyboard>/3", 2, 3, 14, game::EnmSkil::Stun},
      {"<Keyboard>/4", 3, 4, 10, game::EnmSkil::Wind},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.path);
    playertest::PlayerLevel run;
    BuildOn(run, k.skill ? playertest::UnlockLevel(*k.skill) : 0);
    // Counters stand in place of the attacks.
    auto& a1 = run.player->AddBehaviour<CountingAttack<game::Attack_1>>();
    auto& a2 = run.player->AddBehaviour<CountingAttack<game::Attack_2>>();
    auto& a3 = run.player->AddBehaviour<CountingAttack<game::Attack_3>>();
    auto& a4 = run.player->AddBehaviour<CountingAttack<game::Attack_4>>();
    const int* strikes[4] = {&a1.attacks, &a2.attacks, &a3.attacks, &a4.attacks};
    run.pc->attack_1 = engine::MakeRef<game::Attack_1>(&a1);
    run.pc->attack_2 = engine::MakeRef<game::Attack_2>(&a2);
    run.pc->attack_3 = engine::MakeRef<game::Attack_3>(&a3);
    run.pc->attack_4 = engine::MakeRef<game::Attack_4>(&a4);
    // A pool that covers every slot before and after the press.
    run.hud.energy->MaxEnergy = 100.0f;
    run.hud.energy->AddEnergy(100.0f);
    run.Frame();
    ASSERT_TRUE(run.Slot(static_cast<int>(k.slot)).ReadyAttack());

    run.Press(k.path);
    run.Frame();
    EXPECT_FLOAT_EQ(100.0f - run.hud.energy->CurrentEnergy, k.cost);
    for (size_t s = 0; s < run.hud.slots.size(); ++s) {
      game::AttackController& slot = run.Slot(static_cast<int>(s));
      if (s == k.slot) {
        EXPECT_GT(slot.ColdDown->fillAmount, 0.9f) << "cooling";
      } else if (slot.gameObject().ActiveSelf()) {
        EXPECT_EQ(slot.ColdDown->fillAmount, 0.0f) << "slot entry " << s << " stays ready";
      }
    }
    EXPECT_EQ(run.ch->animator->GetInt(game::CharacterController2D::ANIMATION_ATTACK), k.attack);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(*strikes[n - 1], n == k.attack ? 1 : 0) << "attack " << n;
  }
}

TEST_F(PlayerCasesTest, ASkillIsLockedOneLevelBelowItsUnlockLevel) {
  // The dash: its slot is off and key 5 does nothing until its level is completed.
  const int level = playertest::UnlockLevel(game::EnmSkil::Dash);
  for (int maxLevel : {0, level - 1, level}) {
    SCOPED_TRACE(testing::Message() << "MaxLevel " << maxLevel);
    const bool unlocked = maxLevel >= level;
    playertest::PlayerLevel run;
    BuildOn(run, maxLevel);
    run.hud.energy->AddEnergy(100.0f);
    run.Frame();
    EXPECT_EQ(run.Slot(PlayerController::kDashSlot).gameObject().ActiveSelf(), unlocked);
    const float before = run.hud.energy->CurrentEnergy;
    run.Press("<Keyboard>/5");
    run.Frame();
    EXPECT_EQ(run.ch->Dashing, unlocked);
    EXPECT_FLOAT_EQ(before - run.hud.energy->CurrentEnergy, unlocked ? 4.0f : 0.0f);
  }
}

TEST_F(PlayerControllerTest, JumpPressHoldAndRelease) {
  Build();
  ASSERT_TRUE(ch->collisions.onGround);
  const float cap = std::sqrt(-2.0f * ch->pConfig->gravity * ch->cData->minJumpHeight);
  Press("<Keyboard>/space");
  Frame();
  const float takeOff = ch->speed.y;
  EXPECT_GT(takeOff, cap);  // started: a full jump
  const int jumps = ch->extraJumps;
  Frame(3);  // held: nothing more
  EXPECT_EQ(ch->extraJumps, jumps);
  EXPECT_GT(ch->speed.y, cap);
  Release("<Keyboard>/space");
  Frame();  // canceled: the rise is cut to the short jump's speed
  EXPECT_LE(ch->speed.y, cap);
}

TEST_F(PlayerCasesTest, JumpWhileHoldingDownDropsThroughAOneWayPlatformOnly) {
  for (const char* layer : {"OWPlatform", "Ground"}) {
    SCOPED_TRACE(layer);
    playertest::PlayerLevel run;
    run.Solid("Platform", {{-3, -0.2f}, {3, 0}}, layer);
    run.Build();
    run.Frame();
    ASSERT_TRUE(run.ch->collisions.onGround);
    run.Press("<Keyboard>/downArrow");
    run.Frame();
    run.Press("<Keyboard>/space");
    run.Frame();
    if (std::string(layer) == "OWPlatform") {
      EXPECT_LE(run.ch->speed.y, 0.0f);  // no jump
      run.Frame(25);
      EXPECT_LT(run.Feet().y, -0.5f);  // fell through
    } else {
      // A plain jump, one physics step after its take-off.
      const float gravity = run.ch->pConfig->gravity;
      EXPECT_NEAR(run.ch->speed.y,
                  std::sqrt(-2.0f * gravity * run.ch->cData->maxJumpHeight) + gravity * engine::Time::kFixedDeltaTime,
                  1e-4f);
    }
  }
}

TEST_F(PlayerControllerTest, ReleasingMovementZeroesTheAxisAndTheCharacterBrakes) {
  Build();
  Press("<Keyboard>/rightArrow");
  FramesFor(0.5f);
  ASSERT_FLOAT_EQ(ch->speed.x, ch->cData->maxSpeed);
  Release("<Keyboard>/rightArrow");
  Frame();
  EXPECT_EQ(pc->axis, Vec2{});
  // Braking over the deceleration time, not a stop at once.
  EXPECT_GT(ch->speed.x, 0.0f);
  EXPECT_LT(ch->speed.x, ch->cData->maxSpeed);
  FramesFor(ch->cData->decelerationTime + 0.04f);
  EXPECT_EQ(ch->speed.x, 0.0f);
}

TEST_F(PlayerCasesTest, SoftRespawnTimeline) {
  for (bool withCamera : {true, false}) {
    SCOPED_TRACE(withCamera ? "with a camera controller" : "without one");
    playertest::PlayerLevel run;
    run.Solid("Floor", {{-30, -2}, {30, 0}});
    run.Build({5, 0}, withCamera);
    game::CameraController* cam = run.camera;
    run.player->GetBehaviour<game::CheckpointSystem>()->softCheckpoint = {-3, 2};
    auto x = [&] { return run.player->transform().Position().x; };
    auto black = [&] { return cam && cam->animator && cam->animator->GetBool(game::CameraController::ANIMATION_BLACK); };

    run.pc->SoftRespawn();
    EXPECT_TRUE(run.ch->Immobile);  // at once
    run.Frame(24);                  // 0.48 s
    EXPECT_FALSE(black());
    run.Frame(2);  // 0.52 s: faded out
    EXPECT_EQ(black(), withCamera);
    EXPECT_TRUE(run.ch->Immobile);
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    run.Frame(23);  // 0.98 s
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    run.Frame(2);  // 1.02 s: back at the soft checkpoint, fading in, free to move
    EXPECT_NEAR(x(), -3.0f, 1e-4f);
    EXPECT_FALSE(black());
    if (cam) {
      EXPECT_FLOAT_EQ(cam->animator->GetFloat(game::CameraController::ANIMATION_IN_SPEED), 2.0f);
    }
    EXPECT_FALSE(run.ch->Immobile);
  }
}

// The attack and dash gates: ready slot, energy, cooldown started, then the character.
struct AttackGateTest : PlayerControllerTest {
  CountingAttack<game::Attack_1>* strike = nullptr;
  // The player with a full pool and a counter in place of attack 1.
  void Arm() {
    Build();
    strike = &player->AddBehaviour<CountingAttack<game::Attack_1>>();
    pc->attack_1 = engine::MakeRef<game::Attack_1>(strike);
    hud.energy->AddEnergy(100.0f);  // a full pool, pushed into the slots
    Frame();
    ASSERT_TRUE(Slot(0).ReadyAttack());
  }
  void Tap(const char* key) {
    Press(key);
    Frame();
    Release(key);
    Frame();
  }
  float Fill(int entry) { return Slot(entry).ColdDown->fillAmount; }
};

TEST_F(AttackGateTest, AnAcceptedAttackSpendsStrikesAndEnds) {
  Arm();
  float before = hud.energy->CurrentEnergy;
  Press("<Keyboard>/1");
  Frame();
  EXPECT_FLOAT_EQ(hud.energy->CurrentEnergy, before - DefaultSettings::Attack_1RequiredEnergy);
  EXPECT_GT(Fill(0), 0.9f);  // cooling
  EXPECT_EQ(strike->attacks, 1);
  EXPECT_EQ(ch->animator->GetInt(game::CharacterController2D::ANIMATION_ATTACK), 1);
  FramesFor(0.12f);
  EXPECT_EQ(ch->animator->GetInt(game::CharacterController2D::ANIMATION_ATTACK), 0);  // ended after 0.1 s
}

TEST_F(AttackGateTest, APressDuringTheCooldownSpendsNothing) {
  Arm();
  Tap("<Keyboard>/1");
  ASSERT_GT(Fill(0), 0.0f);
  float before = hud.energy->CurrentEnergy;
  Tap("<Keyboard>/1");
  EXPECT_FLOAT_EQ(hud.energy->CurrentEnergy, before);
  EXPECT_EQ(strike->attacks, 1);
}

TEST_F(AttackGateTest, TooLittleEnergySpendsNothingAndStartsNoCooldown) {
  Arm();
  // The slot shows Ready (its overlay was cleared) but the pool cannot pay.
  hud.energy->CurrentEnergy = DefaultSettings::Attack_1RequiredEnergy - 1.0f;
  Press("<Keyboard>/1");
  Frame();
  EXPECT_FLOAT_EQ(hud.energy->CurrentEnergy, DefaultSettings::Attack_1RequiredEnergy - 1.0f);
  EXPECT_EQ(strike->attacks, 0);
  EXPECT_EQ(Fill(0), 0.0f);
}

TEST_F(AttackGateTest, ARefusedAttackStillSpendsEnergyAndCooldown) {
  Arm();
  // In the air with no extra jumps and no wall: the character refuses.
  ch->transform().SetPosition({0, 6});
  ch->extraJumps = 0;
  Frame();
  ASSERT_FALSE(ch->collisions.onGround);
  float before = hud.energy->CurrentEnergy;
  Press("<Keyboard>/1");
  Frame();
  EXPECT_FLOAT_EQ(hud.energy->CurrentEnergy, before - DefaultSettings::Attack_1RequiredEnergy);
  EXPECT_GT(Fill(0), 0.9f);
  EXPECT_EQ(strike->attacks, 0);
}

TEST_F(AttackGateTest, DashPaysTheDashSlotAndStops) {
  DefaultSettings::MaxLevel = playertest::UnlockLevel(game::EnmSkil::Dash);
  Arm();
  float before = hud.energy->CurrentEnergy;
  Press("<Keyboard>/5");
  Frame();
  EXPECT_FLOAT_EQ(hud.energy->CurrentEnergy, before - DefaultSettings::Attack_5RequiredEnergy);
  EXPECT_GT(Fill(PlayerController::kDashSlot), 0.9f);
  EXPECT_TRUE(ch->Dashing);
  FramesFor(ch->cData->dashDistance / ch->cData->dashSpeed + 0.04f);
  EXPECT_FALSE(ch->Dashing);

  // Refused in the air: still paid, once the slot is ready again.
  FramesFor(1.0f);
  Release("<Keyboard>/5");
  ch->transform().SetPosition({0, 6});
  Frame();
  ASSERT_TRUE(Slot(PlayerController::kDashSlot).ReadyAttack());
  before = hud.energy->CurrentEnergy;
  Press("<Keyboard>/5");
  Frame();
  EXPECT_FLOAT_EQ(hud.energy->CurrentEnergy, before - DefaultSettings::Attack_5RequiredEnergy);
  EXPECT_FALSE(ch->Dashing);
}

TEST_F(PlayerCasesTest, CoinsAndVictoryCredits) {
  struct Case {
    bool level;
    int goldLevel;
    int perCoin;
  } cases[] = {{true, 2, 2 * DefaultSettings::GoldStartLevel}, {true, 0, 0}, {false, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " gold " << c.goldLevel);
    game::GameManager::Reset();
    if (c.level) playertest::PlayLevel(0, c.goldLevel);
    playertest::PlayerLevel run;
    auto& coin = run.Area("Coin", {{-0.3f, -5.3f}, {0.3f, -4.7f}});
    coin.tag = "Coin";
    run.Build();
    EXPECT_EQ(run.pc->gold, c.perCoin);
    coin.transform().SetPosition(run.player->transform().Position());  // the player touches it
    run.Frame();
    EXPECT_EQ(run.hud.game->TotalCoin, c.perCoin);
    EXPECT_EQ(run.hud.game->CoinText->text, std::to_string(c.perCoin));

    run.pc->Victory();
    EXPECT_EQ(run.hud.game->GetTotalCoin(), c.perCoin + DefaultSettings::FinishEarnGold);
    EXPECT_TRUE(run.ch->IsDead);  // frozen in victory
  }
}

TEST_F(PlayerControllerTest, ASpawnedCopyOfThePlayerHasItsOwnControlsAndSharesTheSlots) {
  Build();
  pc->softRespawnDelay = 0.25f;
  auto& spawned = engine.Spawn(*player, Vec2{10, 0.5f});
  player->SetActive(false);  // only the copy plays on
  auto* controller = spawned.GetBehaviour<PlayerController>();
  ASSERT_NE(controller, pc);
  ASSERT_TRUE(controller->controls);
  EXPECT_NE(controller->controls.get(), pc->controls.get());
  EXPECT_EQ(controller->character.Get(), spawned.GetBehaviour<game::CharacterController2D>());
  EXPECT_EQ(controller->checkpoint.Get(), spawned.GetBehaviour<game::CheckpointSystem>());
  EXPECT_EQ(controller->softRespawnDelay, 0.25f);
  ASSERT_EQ(controller->attackDurationDto.size(), hud.slots.size());
  for (size_t i = 0; i < hud.slots.size(); ++i)
    EXPECT_EQ(controller->attackDurationDto[i].attackController.Get(), hud.slots[i]) << "slot entry " << i;
  EXPECT_EQ(controller->energyController.Get(), hud.energy);
  Frame();
  Press("<Keyboard>/rightArrow");
  FramesFor(0.2f);
  EXPECT_GT(spawned.transform().Position().x, 10.3f);
}

TEST_F(PlayerControllerTest, DisablingTheControllerDisablesTheMap) {
  Build();
  pc->SetEnabled(false);
  EXPECT_FALSE(pc->controls->Player().enabled());
  Press("<Keyboard>/rightArrow");
  Frame();
  EXPECT_EQ(pc->axis, Vec2{});
  pc->SetEnabled(true);
  Frame();  // the held key is picked up by the initial-state check
  EXPECT_EQ(pc->axis, (Vec2{1, 0}));
}

}  // namespace
