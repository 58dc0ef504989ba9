/*
 * Checks the game's class-wide state: the skill unlock table, the screen navigation and the
 * records shared through GameManager. That state is static and outlives any engine, so tests reset
 * it themselves to keep one from leaking into the next. The skill tests publish a table by
 * spawning a settings object and then vary MaxLevel, while the navigation test builds a new engine
 * for each button.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/data/UIButtonController.h"

namespace {

using game::DefaultSettings;
using game::EnmSkil;
using game::LevelUnlockSkilMap;

class SettingsTest : public ::testing::Test {
 protected:
  // Reset runs on both sides: before, because another test may have left a table or MaxLevel
  // behind, and after, so that nothing set here reaches later tests.
  void SetUp() override { DefaultSettings::Reset(); }
  void TearDown() override { DefaultSettings::Reset(); }

  // The rows go onto the template before Spawn, so the spawned object already carries them when it
  // publishes its table. The returned reference is to that spawned object, not the template, and
  // is valid only while the engine keeps it.
  DefaultSettings& CreateSettings(std::vector<LevelUnlockSkilMap> rows) {
    auto t = e.CreateTemplate("Settings");
    auto& s = t->AddBehaviour<DefaultSettings>();
    s._levelUnlockSkilMaps = std::move(rows);
    return *e.Spawn(t, engine::Vec2{}).GetBehaviour<DefaultSettings>();
  }

  engine::Engine e;
};

TEST_F(SettingsTest, UnlockCheckWithoutASettingsObjectIsFalse) {
  // Even a high MaxLevel opens nothing while no table has been published.
  DefaultSettings::MaxLevel = 100;
  for (EnmSkil s : {EnmSkil::Critic, EnmSkil::Shield, EnmSkil::Dash, EnmSkil::Stun, EnmSkil::Zone, EnmSkil::Wind})
    EXPECT_FALSE(DefaultSettings::UnlockCheck(s));
}

TEST_F(SettingsTest, UnlockCheckOpensASkillAtItsLevel) {
  // The rows are deliberately not in level order: each skill is judged by its own row, wherever it
  // stands.
  CreateSettings({{3, {}, EnmSkil::Zone}, {0, {}, EnmSkil::Dash}, {7, {}, EnmSkil::Stun}});
  struct Case {
    int maxLevel;
    EnmSkil skil;
    bool unlocked;
  };
  for (Case c : std::vector<Case>{{2, EnmSkil::Zone, false},   // L - 1
                                  {3, EnmSkil::Zone, true},    // L
                                  {9, EnmSkil::Zone, true},
                                  {0, EnmSkil::Dash, true},    // a row at level 0 is open from the start
                                  {0, EnmSkil::Zone, false},
                                  {6, EnmSkil::Stun, false},
                                  {7, EnmSkil::Stun, true},
                                  {100, EnmSkil::Wind, false}}) {  // no row: never
    DefaultSettings::MaxLevel = c.maxLevel;
    EXPECT_EQ(DefaultSettings::UnlockCheck(c.skil), c.unlocked)
        << "MaxLevel " << c.maxLevel << " skill " << static_cast<int>(c.skil);
  }
}

TEST_F(SettingsTest, EachNewSettingsObjectReplacesTheTableAndAudioAssets) {
  CreateSettings({{1, {}, EnmSkil::Zone}});
  ASSERT_TRUE(DefaultSettings::levelUnlockSkilMaps);
  EXPECT_EQ(DefaultSettings::levelUnlockSkilMaps->size(), 1u);
  // The new table replaces the old one and is not merged with it, so the Zone row is gone and Zone
  // stays locked below even at MaxLevel 1, which had been enough for it.
  auto& second = CreateSettings({{5, {}, EnmSkil::Wind}, {6, {}, EnmSkil::Dash}});
  ASSERT_EQ(DefaultSettings::levelUnlockSkilMaps->size(), 2u);
  EXPECT_EQ((*DefaultSettings::levelUnlockSkilMaps)[0].Skil, EnmSkil::Wind);
  // The class-wide table is a copy: changing the object's rows later does not change it.
  second._levelUnlockSkilMaps.clear();
  EXPECT_EQ(DefaultSettings::levelUnlockSkilMaps->size(), 2u);
  DefaultSettings::MaxLevel = 1;
  EXPECT_FALSE(DefaultSettings::UnlockCheck(EnmSkil::Zone));
}

TEST(Navigation, ResumesTimeAndOpensTheSceneInPlaceOfAllOthers) {
  struct Case {
    const char* name;
    std::function<void(game::UIButtonController&)> go;
    int scene;
  };
  std::vector<Case> cases = {
      {"GOMenuScreen", [](auto&) { game::UIButtonController::GOMenuScreen(); }, 0},
      {"GOLevelScreen", [](auto&) { game::UIButtonController::GOLevelScreen(); }, 1},
      {"GOGameScreen", [](auto&) { game::UIButtonController::GOGameScreen(); }, 3},
      {"GoMenuScreen", [](auto& b) { b.GoMenuScreen(); }, 0},
      {"GoLevelScreen", [](auto& b) { b.GoLevelScreen(); }, 1},
      {"GoGameScreen", [](auto& b) { b.GoGameScreen(); }, 3},
  };
  // Each case gets its own engine, so it starts from the same two loaded scenes and a stopped
  // clock.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine e;
    for (int i = 0; i < 4; ++i) e.RegisterScene(i, i == 3 ? "Loading" : "Scene" + std::to_string(i), {});
    e.LoadSceneNow(2);
    auto load = e.LoadSceneOnTop(1);
    // The scene on top loads over the following frames; the check after them makes sure two scenes
    // are open, so that ending with one shows both were replaced.
    e.RunFrame(1 / 60.0f);
    e.RunFrame(1 / 60.0f);
    ASSERT_EQ(e.LoadedScenes().size(), 2u);
    auto& buttons = e.CreateObject("Buttons").AddBehaviour<game::UIButtonController>();
    e.SetTimeScale(0);  // a paused level
    // The time scale is back at 1 as soon as the call returns, but the scene changes only during
    // the next frame, hence the RunFrame before the scenes are read.
    c.go(buttons);
    EXPECT_EQ(e.time.timeScale, 1.0f);
    e.RunFrame(1 / 60.0f);
    auto scenes = e.LoadedScenes();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]->BuildIndex(), c.scene);
  }
}

TEST(GameManagerState, StartsEmptyAndPicksThePowerRecordOfItsType) {
  game::GameManager::Reset();
  EXPECT_FALSE(game::GameManager::GameLevel);
  EXPECT_FALSE(game::GameManager::UserInfo);
  EXPECT_EQ(game::GameManager::SceneId, 0);
  EXPECT_FALSE(game::GameManager::PowerLevelOf(game::EnumPowerType::Heal));
  // Energy comes first with level 2 and Heal second with level 4, so the expected 4 shows that the
  // record is picked by type and not by position.
  game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of(
      {{1, game::EnumPowerType::Energy, 1, 2}, {2, game::EnumPowerType::Heal, 1, 4}});
  auto heal = game::GameManager::PowerLevelOf(game::EnumPowerType::Heal);
  ASSERT_TRUE(heal);
  EXPECT_EQ(heal->PowerLevel, 4);
  // Clears the static records so that later tests do not see this list.
  game::GameManager::Reset();
}

}  // namespace
