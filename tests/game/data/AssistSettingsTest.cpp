// The assist options as stored: what a damaged or hand-edited store gives, the steps of a press
// on each row, and a round trip through the store.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TestFolder.h"
#include "game/data/AssistSettings.h"

using game::AssistSettings;

namespace {

// The options are static members that outlive a test, so they are reset both before and after each
// one. The data path is set before Preferences is first asked for.
struct AssistStore : testing::Test {
  testing_support::TestFolder folder;
  engine::Engine e;
  engine::Preferences* prefs = nullptr;
  void SetUp() override {
    e.log.echoToStderr = false;
    e.Module<engine::Platform>().SetPersistentDataPath(folder / "data");
    prefs = &e.Module<engine::Preferences>();
    AssistSettings::Reset();
  }
  void TearDown() override { AssistSettings::Reset(); }
};

}  // namespace

TEST_F(AssistStore, MissingKeysAreTheDefaultsAndBadValuesTheNearestValidOnes) {
  // Starts from a value other than the default, so that 100 after Load shows a missing key
  // resetting the option rather than leaving it alone.
  AssistSettings::GameSpeedPercent = 60;
  AssistSettings::Load(*prefs);
  EXPECT_EQ(AssistSettings::GameSpeedPercent, 100);
  EXPECT_FALSE(AssistSettings::Invincible);
  EXPECT_EQ(AssistSettings::ExtraAirJumps, 0);
  EXPECT_EQ(AssistSettings::EnemySpeedPercent, 100);
  EXPECT_FALSE(AssistSettings::ToggleHeld) << "held actions are held";
  EXPECT_EQ(AssistSettings::GameSpeed(), 1.0f);
  EXPECT_EQ(AssistSettings::EnemyPace(), 1.0f);
  EXPECT_FALSE(prefs->HasKey(AssistSettings::kGameSpeedKey)) << "loading writes nothing";

  // Both speeds follow one rule: held within 50 to 100, then a whole ten. 77 gives 70, the ten
  // below, not the nearer 80; 49 is lifted to 50.
  struct Case {
    int stored, percent;
  } cases[] = {{0, 50}, {-20, 50}, {49, 50}, {50, 50}, {77, 70}, {100, 100}, {250, 100}};
  for (const Case& c : cases) {
    prefs->SetInt(AssistSettings::kGameSpeedKey, c.stored);
    prefs->SetInt(AssistSettings::kEnemySpeedKey, c.stored);
    AssistSettings::Load(*prefs);
    EXPECT_EQ(AssistSettings::GameSpeedPercent, c.percent) << c.stored;
    EXPECT_EQ(AssistSettings::EnemySpeedPercent, c.percent) << c.stored;
  }
  // Extra jumps are held within 0 to 3. Only the first pair names its type; the list's element
  // type is deduced from it.
  for (auto [stored, jumps] : {std::pair{-1, 0}, {2, 2}, {3, 3}, {99, 3}}) {
    prefs->SetInt(AssistSettings::kAirJumpsKey, stored);
    AssistSettings::Load(*prefs);
    EXPECT_EQ(AssistSettings::ExtraAirJumps, jumps) << stored;
  }
  // A value of the other kind is not an option's value.
  prefs->SetFloat(AssistSettings::kGameSpeedKey, 60.0f);
  AssistSettings::Load(*prefs);
  EXPECT_EQ(AssistSettings::GameSpeedPercent, 100);
}

TEST_F(AssistStore, EachPressStepsItsRowAndTheStoreKeepsIt) {
  using Option = AssistSettings::Option;
  std::string speeds, jumps;
  // Seven presses go down by tens to 50, wrap to 100 and stop at 90, a value the round trip can
  // tell from the default.
  for (int i = 0; i < 7; ++i) {
    AssistSettings::Cycle(Option::GameSpeed);
    speeds += AssistSettings::ValueText(Option::GameSpeed) + " ";
  }
  EXPECT_EQ(speeds, "90% 80% 70% 60% 50% 100% 90% ");
  for (int i = 0; i < 5; ++i) {
    AssistSettings::Cycle(Option::AirJumps);
    jumps += AssistSettings::ValueText(Option::AirJumps) + " ";
  }
  EXPECT_EQ(jumps, "+1 +2 unlimited none +1 ");
  // One press each moves the other options off their defaults too.
  AssistSettings::Cycle(Option::Invincible);
  AssistSettings::Cycle(Option::EnemySpeed);
  AssistSettings::Cycle(Option::HeldActions);
  EXPECT_EQ(AssistSettings::ValueText(Option::HeldActions), "toggle");
  AssistSettings::Save(*prefs);

  // The first engine is still alive here, so whatever this one reads must have been written by
  // Save itself.
  engine::Engine next;
  next.log.echoToStderr = false;
  next.Module<engine::Platform>().SetPersistentDataPath(folder / "data");
  // Clears the values in memory, so those checked below can only come from the store.
  AssistSettings::Reset();
  AssistSettings::Load(next.Module<engine::Preferences>());
  EXPECT_EQ(AssistSettings::GameSpeedPercent, 90);
  EXPECT_TRUE(AssistSettings::Invincible);
  EXPECT_EQ(AssistSettings::ExtraAirJumps, 1);
  EXPECT_EQ(AssistSettings::EnemySpeedPercent, 90);
  EXPECT_FLOAT_EQ(AssistSettings::EnemyPace(), 0.9f);
  EXPECT_TRUE(AssistSettings::ToggleHeld);
}
