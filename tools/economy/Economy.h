#pragma once
// The game's economy, level by level: the gold a player earns by winning each level once, the
// shop's prices per power level, and a player who wins the levels in order and spends as soon
// as an upgrade is affordable.
//
//   economy::GameValues values = economy::ReadGameValues();
//   std::vector<economy::LevelContents> levels = economy::ReadLevels(folder, errors);
//   economy::Simulation run = economy::Simulate(values, levels);
//   std::cout << economy::Table(values, run);
//
// Every figure comes from where the game takes it: the maps are read cell by cell through the
// colour table with the level generator's rules (held-back rows spawn their substitute, bosses
// are the first boss-capable enemies in the last part of the map), the spill lists of barrels
// and chests and the drop table of the player's attacks from the templates content builds, the
// coin value from the Gold power as the player controller computes it, the finish bonus and the
// skill-unlock table from the game's settings, and the prices from the shop's own panel list.
//
// What a level pays is counted for a player who takes every coin, breaks every barrel and
// chest and kills every enemy the map places (enemies summoned during play are not counted).
#include <optional>
#include <string>
#include <vector>

#include "content/level/ColorTable.h"
#include "content/menus/Menus.h"
#include "game/data/DefaultSettings.h"
#include "game/data/Enums.h"
#include "tools/common/Png.h"

namespace economy {

// Coins a source yields: the fewest, on average and the most.
struct CoinCount {
  double expected = 0;
  int min = 0, max = 0;
  CoinCount& operator+=(const CoinCount& o) {
    expected += o.expected;
    min += o.min;
    max += o.max;
    return *this;
  }
};
CoinCount operator*(int n, const CoinCount& c);

// What breaking an object with these contents (template names, in order) spills: every "coin"
// entry 2 to 4 coins, anything else no coin.
CoinCount SpillCoins(const std::vector<std::string>& contents);
// What killing an enemy of boss level `enemyLevel` (0: ordinary) drops from a drop table: each
// entry is rolled on its own and falls with chance (enemyLevel + 1) / 5.
CoinCount DropCoins(const std::vector<std::string>& dropTable, int enemyLevel);

// What a colour table row's template is to the economy.
struct RowRole {
  bool coin = false;    // tagged "Coin": the player controller counts it
  bool enemy = false;   // carries an enemy behaviour
  bool breakable = false;
  std::vector<std::string> contents;  // a breakable's spill list (template names, in order)
};

// The game's own values the economy depends on.
struct GameValues {
  int goldStartLevel = game::DefaultSettings::GoldStartLevel;  // gold per coin per Gold level
  int finishBonus = game::DefaultSettings::FinishEarnGold;     // paid on reaching the cage
  int startGold = 0;                                           // a new player's gold
  std::vector<std::string> dropTable;                          // the player's attacks' drop table
  bool dropTablesAgree = true;  // false when the attacks carry different tables (the first counts)
  std::vector<content::menus::ShopPower> shop;                 // the panels, in the shop's order
  std::vector<game::LevelUnlockSkilMap> unlocks;               // the skill-unlock table
  content::ColorTable table;
  std::vector<RowRole> roles;  // one per row of the table
};
// Builds the templates in a headless engine and reads the values from them. `tablePath` empty:
// the packaged colour table.
std::optional<GameValues> ReadGameValues(std::vector<std::string>& errors, const std::string& tablePath = {});

// What one level's map places, as the level generator builds it on that level.
struct LevelContents {
  int level = 0;
  int width = 0;
  int coins = 0;  // coin cells, held-back rows' substitutes included
  std::vector<int> breakables;  // cells per row of the table, for the breakable rows
  int BreakableCount() const;
  int enemies = 0;               // ordinary enemies
  std::vector<int> bossLevels;   // one entry per boss, in the order the generator promotes them
};
LevelContents ReadLevel(const tools::Image& map, const GameValues& values, int level);
// level_1.png to level_N.png of `folder`, in level order, up to the first missing number.
std::vector<LevelContents> ReadLevels(const std::string& folder, const GameValues& values,
                                      std::vector<std::string>& errors);

// Coins a full clear of the level yields (map coins, spills and drops).
CoinCount LevelCoins(const GameValues& values, const LevelContents& level);
// Gold for one win with the Gold power at `goldLevel`: coins × the coin value + the finish bonus.
struct Gold {
  double expected = 0;
  int min = 0, max = 0;
};
Gold WinGold(const GameValues& values, const LevelContents& level, int goldLevel);

// The price of raising a power from level k: k × the panel's factor.
int Price(const content::menus::ShopPower& power, int k);
// Whether the panel is offered after `completed` levels: the shield and critical-hit panels
// wait for their skill's level.
bool Offered(const GameValues& values, game::EnumPowerType type, int completed);

// The simulated player after each level.
struct Step {
  int level = 0;
  Gold win;                   // what the win paid, at the Gold level owned when it was played
  double replay = 0;          // what a replay pays, at the Gold level owned after shopping
  std::vector<std::string> bought;  // "Energy 2" (the level reached), in buying order
  std::vector<int> owned;     // power levels after shopping, in the shop's panel order
  double purse = 0;           // gold left after shopping
  // The next upgrade wanted: the cheapest offered panel not at its highest level.
  int next = -1;              // index into the shop's panels, -1 when everything is bought
  int nextPrice = 0;
  // The rule: the next upgrade costs no more than the gold of the win plus two replays.
  bool Ok() const { return next < 0 || nextPrice <= win.expected + 2 * replay + 1e-9; }
  // Replays this player, with the purse as it stands, would play before affording it.
  int Replays() const;
};
struct Simulation {
  std::vector<Step> steps;
  std::vector<int> Failures() const;  // levels where the rule does not hold
};
// Wins every level once, in order, starting as a new player (a new player's gold, every power
// at level 1, as the shop's first visit creates them); after each win buys
// the cheapest offered upgrade while the purse covers it (ties: the shop's panel order).
Simulation Simulate(const GameValues& values, const std::vector<LevelContents>& levels);

// The full table, one line per level.
std::string Table(const GameValues& values, const std::vector<LevelContents>& levels, const Simulation& run);
// The README section body: the rule, the values used and a summary every 10 levels.
std::string Markdown(const GameValues& values, const std::vector<LevelContents>& levels, const Simulation& run);

}  // namespace economy
