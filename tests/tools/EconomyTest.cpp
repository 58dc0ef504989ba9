// The economy tool: a map read as the level generator builds it (substitutes, bosses), the
// coins of barrels, chests and drops as the game rolls them, the simulated player's shopping,
// and the rule on the committed levels with the README stating the tool's report.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "content/objects/ObjectTemplates.h"
#include "engine/sdl/SdlBackends.h"
#include "game/objects/BarrelFeatureController.h"
#include "game/objects/ChestlFeatureController.h"
#include "tools/economy/Economy.h"
#include "tools/mapcheck/MapCheck.h"

namespace {

const std::string kAssets = QM_SOURCE_ASSETS;

const economy::GameValues& Values() {
  static const economy::GameValues values = [] {
    std::vector<std::string> errors;
    std::optional<economy::GameValues> v = economy::ReadGameValues(errors);
    EXPECT_TRUE(v) << testing::PrintToString(errors);
    return v ? *v : economy::GameValues{};
  }();
  return values;
}

tools::Rgba ColourOf(std::string_view templateName) {
  int row = Values().table.FindTemplate(templateName);
  EXPECT_GE(row, 0) << templateName;
  return row < 0 ? tools::Rgba{} : tools::ToRgba(Values().table.rows[static_cast<size_t>(row)].color);
}

// Puts a template's colour at cell (x, y), y counted from the bottom row.
void Put(tools::Image& map, int x, int y, std::string_view templateName) {
  map.At(x, map.height - 1 - y) = ColourOf(templateName);
}

TEST(Economy, ALevelIsCountedAsTheGeneratorBuildsIt) {
  // Level 20: two bosses, taken from the boss-capable enemies beyond column 3 × 20 div 4 = 15.
  tools::Image map(20, 4);
  Put(map, 1, 0, "Coin");
  Put(map, 2, 0, "Coin");
  Put(map, 3, 0, "Enemy_21");  // from level 88 on: below it the substitute, a coin, is spawned
  Put(map, 4, 0, "Barrel");
  Put(map, 5, 0, "Enemy_2");   // boss-capable, but before the boss columns
  Put(map, 6, 0, "Chest");
  Put(map, 16, 0, "Enemy_1");  // past the column, but its row makes no bosses
  Put(map, 16, 1, "Enemy_2");  // the first boss
  Put(map, 17, 0, "Enemy_2");  // the second and last boss
  Put(map, 18, 0, "Enemy_2");  // no third boss on level 20
  economy::LevelContents level = economy::ReadLevel(map, Values(), 20);
  EXPECT_EQ(level.coins, 3);
  EXPECT_EQ(level.BreakableCount(), 2);
  EXPECT_EQ(level.enemies, 3);
  EXPECT_EQ(level.bossLevels, (std::vector<int>{1, 2}));

  // The barrel and the chest spill one coin entry each, 2 to 4 coins; ordinary enemies drop a
  // coin 1 time in 5, bosses of levels 1 and 2 in 2 and 3 times in 5.
  economy::CoinCount c = economy::LevelCoins(Values(), level);
  EXPECT_NEAR(c.expected, 3 + 3 + 3 + 3 * 0.2 + 0.4 + 0.6, 1e-9);
  EXPECT_EQ(c.min, 3 + 2 + 2);
  EXPECT_EQ(c.max, 3 + 4 + 4 + 5);
  economy::Gold g = economy::WinGold(Values(), level, 3);  // Gold level 3: 3 gold a coin
  EXPECT_NEAR(g.expected, c.expected * 3 + 10, 1e-9);
  EXPECT_EQ(g.min, c.min * 3 + 10);
  EXPECT_EQ(g.max, c.max * 3 + 10);

  // Below level 10 nobody is promoted; bosses of levels 4 and 5 drop every item.
  EXPECT_TRUE(economy::ReadLevel(map, Values(), 9).bossLevels.empty());
  for (int bossLevel : {4, 5}) {
    economy::CoinCount d = economy::DropCoins(Values().dropTable, bossLevel);
    EXPECT_EQ(d.min, 1) << bossLevel;
    EXPECT_NEAR(d.expected, 1.0, 1e-9) << bossLevel;
  }
}

TEST(Economy, BarrelsAndChestsSpillTheCoinsTheToolCounts) {
  // The real templates broken many times: the coins they spill match the tool's count.
  engine::Engine e;
  e.log.echoToStderr = false;
  engine::sdl::InstallBackends(e);
  e.CreateScene("Spill");
  const content::ObjectTemplates& objects = content::ObjectTemplates::Of(e);
  struct Case {
    const char* name;
    engine::Template object;
  } cases[] = {{"Barrel", objects.barrel}, {"Chest", objects.chest}};
  for (const Case& k : cases) {
    int row = Values().table.FindTemplate(k.name);
    ASSERT_GE(row, 0);
    economy::CoinCount counted = economy::SpillCoins(Values().roles[static_cast<size_t>(row)].contents);
    constexpr int kTrials = 300;
    int total = 0, least = 1 << 30, most = 0;
    for (int i = 0; i < kTrials; ++i) {
      engine::GameObject& o = e.Spawn(k.object, {0, 0});
      e.RunFrame(1.0f / 60);
      if (auto* b = o.GetBehaviour<game::BarrelFeatureController>()) b->DamageObject();
      if (auto* c = o.GetBehaviour<game::ChestlFeatureController>()) c->DamageObject();
      int coins = 0;
      for (engine::GameObject* coin : e.FindAllWithTag("Coin")) {
        ++coins;
        e.RemoveNow(*coin);
      }
      e.RunFrame(1.0f / 60);
      total += coins;
      least = std::min(least, coins);
      most = std::max(most, coins);
    }
    EXPECT_EQ(least, counted.min) << k.name;
    EXPECT_EQ(most, counted.max) << k.name;
    EXPECT_NEAR(total / static_cast<double>(kTrials), counted.expected, 0.15) << k.name;
  }
}

TEST(Economy, ThePlayerBuysTheCheapestUpgradeOnOfferAndTheRuleCatchesAPoorLevel) {
  const economy::GameValues& v = Values();
  std::map<game::EnumPowerType, size_t> panel;
  for (size_t i = 0; i < v.shop.size(); ++i) panel[v.shop[i].type] = i;
  auto level = [](int n, int coins) {
    economy::LevelContents l;
    l.level = n;
    l.coins = coins;
    return l;
  };
  // A level that pays well, then one that pays only the finish bonus.
  economy::Simulation run = economy::Simulate(v, {level(1, 200), level(2, 0)});
  ASSERT_EQ(run.steps.size(), 2u);
  const economy::Step& rich = run.steps[0];
  // Every purchase was the cheapest on offer when it was made.
  std::vector<int> owned(v.shop.size(), 1);
  for (const std::string& bought : rich.bought) {
    int cheapest = 1 << 30;
    for (size_t i = 0; i < v.shop.size(); ++i)
      if (economy::Offered(v, v.shop[i].type, 1) && owned[i] < v.shop[i].maxLevel)
        cheapest = std::min(cheapest, economy::Price(v.shop[i], owned[i]));
    size_t i = 0;
    while (i < v.shop.size() && bought.rfind(v.shop[i].caption, 0) != 0) ++i;
    ASSERT_LT(i, v.shop.size()) << bought;
    EXPECT_EQ(economy::Price(v.shop[i], owned[i]), cheapest) << bought;
    ++owned[i];
  }
  EXPECT_EQ(rich.owned, owned);
  EXPECT_GE(rich.purse, 0);
  EXPECT_LT(rich.purse, rich.nextPrice);
  // The shield and critical-hit panels wait for their skills' levels.
  EXPECT_EQ(rich.owned[panel[game::EnumPowerType::Shield]], 1);
  EXPECT_EQ(rich.owned[panel[game::EnumPowerType::Critic]], 1);
  EXPECT_TRUE(rich.Ok());
  // 10 gold a play cannot reach the next price in a win and two replays.
  const economy::Step& poor = run.steps[1];
  EXPECT_NEAR(poor.win.expected, v.finishBonus, 1e-9);
  EXPECT_GT(poor.nextPrice, 3 * v.finishBonus);
  EXPECT_FALSE(poor.Ok());
  EXPECT_EQ(run.Failures(), (std::vector<int>{2}));

  for (const game::LevelUnlockSkilMap& row : v.unlocks)
    if (row.Skil == game::EnmSkil::Shield) {
      EXPECT_FALSE(economy::Offered(v, game::EnumPowerType::Shield, row.LevelNumber - 1));
      EXPECT_TRUE(economy::Offered(v, game::EnumPowerType::Shield, row.LevelNumber));
    }
}

TEST(Economy, TheCommittedLevelsPassTheRuleAndTheReadmeStatesTheReport) {
  std::vector<std::string> errors;
  std::vector<economy::LevelContents> levels = economy::ReadLevels(kAssets + "/Levels", Values(), errors);
  EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
  ASSERT_FALSE(levels.empty());
  economy::Simulation run = economy::Simulate(Values(), levels);
  EXPECT_TRUE(run.Failures().empty()) << economy::Table(Values(), levels, run);

  std::ifstream in(kAssets + "/../README.md");
  ASSERT_TRUE(in) << "README.md not found";
  std::stringstream text;
  text << in.rdbuf();
  const std::string report = economy::Markdown(Values(), levels, run);
  EXPECT_NE(text.str().find(report), std::string::npos)
      << "README's Economy section differs from what qm_economy --markdown prints now:\n"
      << report;
}

}  // namespace
