// The energy pool and the attack slots: pool size and refill by saved level, charges with the
// level surcharge, the slots' overlay states and cooldown steps, locked slots.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/player/PlayerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"
#include "game/combat/AttackController.h"
#include "game/combat/EnergyController.h"
#include "game/data/DefaultSettings.h"
#include "game/player/PlayerFixture.h"

namespace {

using game::AttackController;
using game::DefaultSettings;
using game::EnergyController;

constexpr float kFrame = 0.02f;

// Runs the cooldowns, as the player controller does.
class RoutineOwner : public engine::Behaviour {
  QM_BEHAVIOUR(RoutineOwner)
};

// A button with its overlay and the slot of attack `number`.
AttackController& AddSlot(engine::Engine& e, int number) {
  auto& button = e.CreateObject("Button " + std::to_string(number));
  auto& overlay = e.CreateObject("Overlay", &button.transform()).AddBehaviour<engine::UIImage>();
  auto& image = button.AddBehaviourWith<engine::UIImage>([](engine::UIImage& i) { i.color.a = 0.3f; });
  return button.AddBehaviourWith<AttackController>([&](AttackController& s) {
    s.AttackNumber = number;
    s.ColdDown = engine::MakeRef(&overlay);
    s.ButtonImages = {engine::MakeRef(&image)};
  });
}

// The settings object with the game's skill-unlock table, and the highest completed level.
void Completed(engine::Engine& e, int maxLevel) {
  e.CreateObject("Settings").AddBehaviourWith<DefaultSettings>(
      [](DefaultSettings& s) { s._levelUnlockSkilMaps = content::SkillUnlockTable(); });
  DefaultSettings::MaxLevel = maxLevel;
}

struct EnergyTest : playertest::GameStateFixture {
  engine::Engine engine;
  engine::LogCapture log{engine.log};
  EnergyController* pool = nullptr;
  engine::UIImage* bar = nullptr;
  std::vector<AttackController*> slots;

  EnergyTest() { engine.CreateScene("Level"); }

  AttackController& MakeSlot(int number) { return *slots.emplace_back(&AddSlot(engine, number)); }
  // The pool with the given slots, after its first frame.
  EnergyController& MakePool(std::initializer_list<int> numbers = {}) {
    for (int n : numbers) MakeSlot(n);
    auto& holder = engine.CreateObject("GameManager");
    bar = &holder.AddBehaviour<engine::UIImage>();
    pool = &holder.AddBehaviourWith<EnergyController>([&](EnergyController& e) {
      e.ImgPowerState = engine::MakeRef(bar);
      for (auto* s : slots) e.attackController.push_back(engine::MakeRef(s));
    });
    Frame();
    return *pool;
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  // Runs frames until the pool has refilled `ticks` more times.
  void Ticks(int ticks) { Frame(static_cast<int>(ticks * EnergyController::kRefillPeriod / kFrame)); }
  float Fill(const AttackController& s) const { return s.ColdDown->fillAmount; }
};

TEST_F(EnergyTest, PoolSizeAndRefillBySavedLevel) {
  struct Case {
    int level;
    float max, start, tick;
  } cases[] = {{0, 30, 15, 0.6f}, {1, 35, 17.5f, 0.7f}, {4, 50, 25, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    playertest::PlayLevel(c.level, 0);
    engine::Engine e;
    e.CreateScene("Level");
    auto& p = e.CreateObject("GameManager").AddBehaviour<EnergyController>();
    e.RunFrame(kFrame);
    EXPECT_FLOAT_EQ(p.MaxEnergy, c.max);
    EXPECT_FLOAT_EQ(p.CurrentEnergy, c.start);
    EXPECT_FLOAT_EQ(p.EnergyLevel(), c.tick);
    e.RunFor(EnergyController::kRefillPeriod + kFrame, kFrame);
    EXPECT_FLOAT_EQ(p.CurrentEnergy, c.start + c.tick);
  }
}

TEST_F(EnergyTest, HalfToFullInTwentyFiveTicksWithoutAClamp) {
  playertest::PlayLevel(1, 0);
  MakePool({1});
  int ticks = 0;
  float last = pool->CurrentEnergy;
  // Count the ticks until the pool stops growing.
  for (int frame = 0; frame < 1000; ++frame) {
    Frame();
    if (pool->CurrentEnergy != last) {
      ++ticks;
      last = pool->CurrentEnergy;
    }
  }
  EXPECT_EQ(ticks, 25);
  EXPECT_GE(pool->CurrentEnergy, pool->MaxEnergy);
  EXPECT_LT(pool->CurrentEnergy, pool->MaxEnergy + pool->EnergyLevel());
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);  // the bar is held at full
  EXPECT_EQ(slots[0]->CurrentEnergy, pool->CurrentEnergy);
}

TEST_F(EnergyTest, NoLevelOrNotExactlyOneRecordLeavesThePoolEmpty) {
  struct Case {
    const char* name;
    bool level;
    std::vector<game::CharacterPowerLevel> rows;
    bool error;
  } cases[] = {
      {"no level chosen", false, {{1, game::EnumPowerType::Energy, 1, 2}}, false},
      {"no energy record", true, {{1, game::EnumPowerType::Gold, 1, 2}}, true},
      {"two energy records", true, {{1, game::EnumPowerType::Energy, 1, 2}, {2, game::EnumPowerType::Energy, 1, 3}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::GameManager::Reset();
    if (c.level) game::GameManager::GameLevel = game::GameLevel{};
    game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of(c.rows);
    engine::Engine e;
    e.CreateScene("Level");
    engine::LogCapture lines(e.log);
    AttackController& slot = AddSlot(e, 1);
    auto& p = e.CreateObject("GameManager").AddBehaviourWith<EnergyController>(
        [&](EnergyController& pool) { pool.attackController = {engine::MakeRef(&slot)}; });
    e.RunFor(1.0f, kFrame);
    EXPECT_EQ(p.MaxEnergy, 0.0f);
    EXPECT_EQ(p.CurrentEnergy, 0.0f);
    EXPECT_EQ(lines.CountLevel(engine::LogLevel::Error), c.error ? 1 : 0);
    // The saved level was not taken (no surcharge), and the slots stay short of energy.
    EXPECT_EQ(p.PowerLevel(), 0);
    EXPECT_TRUE(slot.needEnergy);
    EXPECT_FLOAT_EQ(slot.ColdDown->fillAmount, 1.0f);
  }
}

TEST_F(EnergyTest, ChargesPayWhenThePoolHoldsAtLeastTheCostWithTheLevelSurcharge) {
  struct Case {
    int level;
    float energy, ask;
    bool pays;
    float after;
  } cases[] = {
      {0, 10, 10, true, 0},     // exactly the cost pays
      {0, 9.99f, 10, false, 9.99f},
      {5, 12, 10, true, 0},     // 10 + 5 x 0.4
      {5, 11, 10, false, 11},   // the slot shows ready at 11, the pool refuses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " energy " << c.energy);
    playertest::PlayLevel(c.level, 0);
    engine::Engine e;
    e.CreateScene("Level");
    auto& p = e.CreateObject("GameManager").AddBehaviour<EnergyController>();
    e.RunFrame(kFrame);
    p.CurrentEnergy = c.energy;
    EXPECT_EQ(p.UseEnergy(c.ask), c.pays);
    EXPECT_NEAR(p.CurrentEnergy, c.after, 1e-5f);
  }
}

TEST_F(EnergyTest, LevelFiveSlotShowsReadyAtElevenButTheChargeIsRefused) {
  playertest::PlayLevel(5, 0);
  auto& slot = MakeSlot(1);
  MakePool();
  pool->CurrentEnergy = 11.0f - pool->EnergyLevel();
  Ticks(1);  // 11 pushed into the slot
  Frame();
  ASSERT_NEAR(slot.CurrentEnergy, 11.0f, 1e-4f);
  EXPECT_TRUE(slot.ReadyAttack());
  EXPECT_FALSE(pool->UseEnergy(DefaultSettings::Attack_1RequiredEnergy));
}

TEST_F(EnergyTest, SlotsStartCoveredAndUncoverAsEnergyComesIn) {
  playertest::PlayLevel(0, 0);
  Completed(engine, playertest::UnlockLevel(game::EnmSkil::Zone));
  auto& heavy = MakeSlot(2);  // needs 30
  MakePool();
  EXPECT_TRUE(heavy.needEnergy);
  EXPECT_FLOAT_EQ(Fill(heavy), 1.0f);  // nothing pushed yet
  Ticks(1);
  Frame();
  EXPECT_NEAR(Fill(heavy), 1.0f - 15.6f / 30.0f, 1e-4f);
  Ticks(24);  // 15 + 25 x 0.6 = 30
  Frame();
  EXPECT_EQ(Fill(heavy), 0.0f);
  EXPECT_FALSE(heavy.needEnergy);
  EXPECT_TRUE(heavy.ReadyAttack());
}

TEST_F(EnergyTest, CooldownUncoversInStepsAndAShortageEndsIt) {
  playertest::PlayLevel(0, 0);
  Completed(engine, playertest::UnlockLevel(game::EnmSkil::Stun));
  auto& pressed = MakeSlot(1);
  auto& other = MakeSlot(3);  // needs 14
  MakePool();
  pool->AddEnergy(100.0f);  // 30
  Frame();
  ASSERT_TRUE(pressed.ReadyAttack());
  ASSERT_TRUE(other.ReadyAttack());

  // Both cooling, as the player controller starts them.
  auto& owner = engine.CreateObject("Player").AddBehaviour<RoutineOwner>();
  owner.StartRoutine(other.WaitForNexTime(1.0f));
  ASSERT_TRUE(pool->UseEnergy(DefaultSettings::Attack_1RequiredEnergy));  // 20 left
  owner.StartRoutine(pressed.WaitForNexTime(0.5f));
  EXPECT_EQ(Fill(pressed), 1.0f);
  Frame();
  EXPECT_NEAR(Fill(pressed), 1.0f - 0.02f / 0.5f, 1e-4f);  // 0.01 / 0.5 per resumption
  Frame();
  EXPECT_NEAR(Fill(pressed), 1.0f - 0.03f / 0.5f, 1e-4f);

  // Spending pushes the other slot short of energy: its cooldown ends, the frame step shows
  // the shortage, and it is ready again as soon as the pool covers it.
  ASSERT_TRUE(pool->UseEnergy(10.0f));  // 10 left
  Frame(2);
  EXPECT_TRUE(other.needEnergy);
  EXPECT_NEAR(Fill(other), 1.0f - 10.0f / 14.0f, 1e-4f);
  pool->AddEnergy(4.0f);
  Frame();
  EXPECT_EQ(Fill(other), 0.0f);
  EXPECT_TRUE(other.ReadyAttack());
  EXPECT_FALSE(other.needEnergy);

  // The pressed slot needs 10, which the pool still covers: its cooldown runs out its steps.
  Frame(60);
  EXPECT_EQ(Fill(pressed), 0.0f);
}

TEST_F(EnergyTest, SlotsByAttackNumber) {
  struct Slot {
    int number;
    float required;
    std::optional<game::EnmSkil> skill;  // the skill that must be unlocked
  } const table[] = {
      {1, 10, {}}, {2, 30, game::EnmSkil::Zone}, {3, 14, game::EnmSkil::Stun}, {4, 10, game::EnmSkil::Wind},
      {5, 4, game::EnmSkil::Dash}, {6, 8, {}}, {7, 0, {}}, {0, 0, {}},
  };
  // Every completed level from a fresh save to past the last gated skill.
  for (int maxLevel = 0; maxLevel <= playertest::UnlockLevel(game::EnmSkil::Wind); ++maxLevel) {
    SCOPED_TRACE(testing::Message() << "MaxLevel " << maxLevel);
    engine::Engine e;
    e.CreateScene("Level");
    Completed(e, maxLevel);
    DefaultSettings::GameButtonAlpha = 0.8f;
    std::vector<AttackController*> made;
    for (const Slot& s : table) made.push_back(&AddSlot(e, s.number));
    e.RunFrame(kFrame);
    for (size_t i = 0; i < made.size(); ++i) {
      const Slot& s = table[i];
      SCOPED_TRACE(testing::Message() << "slot " << s.number);
      const bool unlocked = !s.skill || playertest::UnlockLevel(*s.skill) <= maxLevel;
      EXPECT_EQ(made[i]->gameObject().ActiveSelf(), unlocked);
      EXPECT_FLOAT_EQ(made[i]->GetRequiredEnergy(), s.required);
      EXPECT_FLOAT_EQ(made[i]->ButtonImages[0]->color.a, 0.8f);
    }
  }
}

TEST_F(EnergyTest, ALockedSlotKeepsTheFillItHad) {
  Completed(engine, playertest::UnlockLevel(game::EnmSkil::Zone) - 1);
  AttackController& locked = MakeSlot(2);
  Frame();
  ASSERT_FALSE(locked.gameObject().ActiveSelf());
  // Its frame step no longer runs: nothing covers the overlay again.
  locked.ColdDown->fillAmount = 0.0f;
  Frame(3);
  EXPECT_TRUE(locked.ReadyAttack());
}

TEST_F(EnergyTest, AddEnergyStopsAtTheTop) {
  playertest::PlayLevel(0, 0);
  MakePool({1});
  pool->AddEnergy(5.0f);
  EXPECT_FLOAT_EQ(pool->CurrentEnergy, 20.0f);
  EXPECT_FLOAT_EQ(bar->fillAmount, 20.0f / 30.0f);
  EXPECT_FLOAT_EQ(slots[0]->CurrentEnergy, 20.0f);
  pool->AddEnergy(50.0f);
  EXPECT_FLOAT_EQ(pool->CurrentEnergy, 30.0f);
}

}  // namespace
