/*
 * Computes the gold each level pays on a full clear and plays a shopper through the levels to see
 * whether prices keep pace with income. ReadGameValues has to run first, because the map reader
 * looks up what each cell spawns in its roles, by colour table row. Simulate then prices every
 * level through WinGold, which turns the coin counts of LevelCoins into gold, and records a Step
 * after each round of shopping. Table and Markdown pair those steps with the levels by index, so
 * both need the same level list that Simulate was given.
 */
#include "tools/economy/Economy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "content/level/LevelTemplates.h"
#include "content/player/PlayerAttacks.h"
#include "content/player/PlayerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackends.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/data/Records.h"
#include "game/enemies/EnemyDropObjects.h"
#include "game/objects/BarrelFeatureController.h"
#include "game/objects/ChestlFeatureController.h"
#include "tools/mapcheck/MapCheck.h"

namespace economy {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char may hold.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// An empty template still adds an empty name, so the list keeps one name per entry; such a name
// never counts as a coin.
std::vector<std::string> Names(const std::vector<engine::Template>& templates) {
  std::vector<std::string> out;
  for (const engine::Template& t : templates) out.push_back(t ? t->name : std::string());
  return out;
}

// Boss levels run from 1 to 5; an ordinary enemy is 0. A drop table entry falls when a draw
// from 0 to 4 is not above the enemy's level.
constexpr int kDropDraws = 5;
// A "coin" entry of a spill list spills a draw from 2 to 4 copies.
constexpr int kSpillMin = 2, kSpillMax = 4;

std::string Fixed(double v, int decimals = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// `right` aligns the text to the right by putting the spaces in front. Text that is already too
// long is returned whole, which pushes the rest of its line along instead of cutting a figure.
std::string Pad(const std::string& s, size_t width, bool right = true) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// Each panel shows as its caption's first letter and the owned level, so "Energy" at level 3 gives
// "E3". A panel not yet offered after `completed` levels shows "-" in place of the level.
std::string OwnedText(const GameValues& values, const std::vector<int>& owned, int completed) {
  std::string out;
  for (size_t i = 0; i < values.shop.size(); ++i) {
    if (!out.empty()) out += ' ';
    const content::menus::ShopPower& p = values.shop[i];
    out += std::string(1, p.caption[0]);
    out += Offered(values, p.type, completed) ? std::to_string(owned[i]) : "-";
  }
  return out;
}

std::string BossText(const LevelContents& l) {
  // "3x2 1x3": three bosses of level 2 and one of level 3.
  std::string out;
  // Only neighbours are grouped, which keeps the bosses' order: levels 2, 3, 2 give "1x2 1x3 1x2".
  for (size_t i = 0; i < l.bossLevels.size();) {
    size_t j = i;
    while (j < l.bossLevels.size() && l.bossLevels[j] == l.bossLevels[i]) ++j;
    out += (out.empty() ? "" : " ") + std::to_string(j - i) + "x" + std::to_string(l.bossLevels[i]);
    i = j;
  }
  return out.empty() ? "-" : out;
}

}  // namespace

CoinCount operator*(int n, const CoinCount& c) { return {n * c.expected, n * c.min, n * c.max}; }

// Each coin entry adds 2 at least, 3 on average and 4 at most, so two entries give 4, 6 and 8.
// Names are matched whole but in any letter case.
CoinCount SpillCoins(const std::vector<std::string>& contents) {
  CoinCount c;
  for (const std::string& name : contents)
    if (Lower(name) == "coin") c += {(kSpillMin + kSpillMax) / 2.0, kSpillMin, kSpillMax};
  return c;
}

CoinCount DropCoins(const std::vector<std::string>& dropTable, int enemyLevel) {
  // Counts the draws that let an entry fall. Level 2 accepts 0, 1 and 2, so 3 of 5: 0.6 coins
  // expected, 0 at least, 1 at most. From level 4 on all five draws pass and the minimum becomes 1
  // as well.
  const int falls = std::clamp(enemyLevel + 1, 0, kDropDraws);
  CoinCount c;
  for (const std::string& name : dropTable)
    if (Lower(name) == "coin") c += {falls / static_cast<double>(kDropDraws), falls == kDropDraws ? 1 : 0, falls > 0 ? 1 : 0};
  return c;
}

// Returns nothing, with the reason added to `errors`, when the table cannot be read, the row
// counts differ or the attacks have no drop table. The engine lives only inside this call, so what
// is needed later is stored as names, flags and numbers rather than as pointers to templates.
std::optional<GameValues> ReadGameValues(std::vector<std::string>& errors, const std::string& tablePath) {
  GameValues v;
  const std::string path = tablePath.empty() ? std::string(QM_SOURCE_ASSETS) + "/ColorTable.json" : tablePath;
  if (!content::ReadColorTableFile(path, v.table, errors)) return std::nullopt;

  // The templates as content builds them for the level scene and the player.
  engine::Engine e;
  e.log.echoToStderr = false;
  engine::sdl::InstallBackends(e);  // the pictures' codec: the templates need their sprite strips
  engine::Scene& scene = e.CreateScene("Economy");
  content::LevelTemplates templates = content::MakeLevelTemplates(e);
  std::vector<game::ColorToPrefab> rows = content::LoadColorTableFile(e, templates);
  // Roles are looked up by the row indices of `v.table`, so a shorter list would be read past its
  // end. Only the counts are compared: a table given by `tablePath` must also keep its rows in the
  // order of the scene's table.
  if (rows.size() != v.table.rows.size()) {
    errors.push_back("the level scene's colour table has " + std::to_string(rows.size()) + " rows, " + path + " " +
                     std::to_string(v.table.rows.size()));
    return std::nullopt;
  }
  for (const game::ColorToPrefab& row : rows) {
    // A row without a template still gets a role, with every flag false, so that the indices of
    // roles and table rows stay in step.
    RowRole role;
    if (const engine::Template& t = row.prefab) {
      role.coin = t->tag == "Coin";
      role.enemy = t->GetBehaviour<game::BaseEnemyController>() != nullptr;
      if (auto* b = t->GetBehaviour<game::BarrelFeatureController>()) {
        role.breakable = true;
        role.contents = Names(b->Features);
      } else if (auto* c = t->GetBehaviour<game::ChestlFeatureController>()) {
        role.breakable = true;
        role.contents = Names(c->Features);
      }
    }
    v.roles.push_back(role);
  }

  engine::GameObject& player = scene.CreateObject("Player");
  content::AddPlayerAttacks(player);
  std::vector<game::EnemyDropObjects*> tables = player.GetBehavioursInChildren<game::EnemyDropObjects>(true);
  if (tables.empty()) {
    errors.push_back("the player's attacks carry no drop table");
    return std::nullopt;
  }
  v.dropTable = Names(tables.front()->Features);
  // Names are compared in order and with their letter case, so the same entries listed in another
  // order also count as different.
  for (const game::EnemyDropObjects* t : tables)
    if (Names(t->Features) != v.dropTable) v.dropTablesAgree = false;

  v.startGold = game::UserInfo::GetNewUser("", 1).Gold;
  v.shop = content::menus::ShopPowers();
  v.unlocks = content::SkillUnlockTable();
  return v;
}

int LevelContents::BreakableCount() const {
  int n = 0;
  for (int c : breakables) n += c;
  return n;
}

// Sorts what each cell spawns into coins, breakables, ordinary enemies and bosses. `values.roles`
// must have one entry per table row, as ReadGameValues leaves it. One cell can count under several
// headings, since the role's flags are tested separately.
LevelContents ReadLevel(const tools::Image& map, const GameValues& values, int level) {
  LevelContents out;
  out.level = level;
  out.width = map.width;
  out.breakables.assign(values.table.rows.size(), 0);
  // The generator's boss test: at most level div 10 bosses, each the next boss-capable enemy
  // (by its own row) beyond a column that moves left as bosses are found.
  const int m = level / 10;
  int bosses = 0;
  // Columns form the outer loop because bosses are promoted in the order they are met from left to
  // right. Swapping the loops would promote other enemies.
  for (int x = 0; x < map.width; ++x)
    for (int y = 0; y < map.height; ++y) {
      tools::CellRead cell = tools::ReadCell(map, values.table, x, y, level);
      // A negative index means the cell spawns nothing, and it must not reach the lookup below.
      if (cell.spawned < 0) continue;
      const RowRole& role = values.roles[static_cast<size_t>(cell.spawned)];
      if (role.coin) ++out.coins;
      if (role.breakable) ++out.breakables[static_cast<size_t>(cell.spawned)];
      if (!role.enemy) continue;
      // On level 30 with a map 100 wide, m is 3 and the first boss must stand beyond column 80 (4
      // × 100 / 5), the second beyond 60, the third beyond 40. As x only grows, the later limits
      // are already passed once the first boss is found. Below level 10, m is 0 and nobody is
      // promoted. The boss flag comes from the cell's own row, while the role comes from the row
      // that is spawned.
      const bool boss = bosses < m && x > ((m + 1 - bosses) * map.width) / (m + 2) &&
                        values.table.rows[static_cast<size_t>(cell.row)].isBoss;
      if (!boss) {
        ++out.enemies;
        continue;
      }
      ++bosses;
      // The last boss is known only once the map is read: promote afterwards.
      out.bossLevels.push_back(bosses);
    }
  // Until here each entry holds the boss's place in the order found, 1, 2 and so on; now it
  // becomes the boss level. The call gets m, the number of bosses allowed, which can be more than
  // the number found.
  for (int& b : out.bossLevels) b = game::BaseEnemyController::BossLevelFor(level, b, m);
  // A promotion the level's number gives no boss level to leaves the enemy ordinary.
  for (auto it = out.bossLevels.begin(); it != out.bossLevels.end();)
    if (*it <= 0) {
      // Moving the entry to the ordinary enemies keeps the total unchanged and gives it the drop
      // chance of level 0. Erasing already yields the next entry, so only the other branch
      // advances.
      ++out.enemies;
      it = out.bossLevels.erase(it);
    } else {
      ++it;
    }
  return out;
}

// A map that cannot be loaded ends the list but keeps the levels before it, so a result with
// levels in it can still come with errors.
std::vector<LevelContents> ReadLevels(const std::string& folder, const GameValues& values,
                                      std::vector<std::string>& errors) {
  std::vector<LevelContents> out;
  for (int n = 1;; ++n) {
    const std::string path = folder + "/level_" + std::to_string(n) + ".png";
    if (!std::filesystem::exists(path)) break;
    tools::Image map;
    std::string error;
    if (!tools::LoadMap(path, map, error)) {
      errors.push_back(error);
      break;
    }
    out.push_back(ReadLevel(map, values, n));
  }
  if (out.empty()) errors.push_back("no level maps in " + folder);
  return out;
}

CoinCount LevelCoins(const GameValues& values, const LevelContents& level) {
  // Coins placed on the map are certain, so the least, the average and the most start out equal.
  CoinCount c{static_cast<double>(level.coins), level.coins, level.coins};
  for (size_t row = 0; row < level.breakables.size(); ++row)
    if (level.breakables[row] > 0) c += level.breakables[row] * SpillCoins(values.roles[row].contents);
  // Ordinary enemies drop at level 0: with one coin entry in the drop table, ten of them add 2
  // coins on average, 0 at least and 10 at most.
  c += level.enemies * DropCoins(values.dropTable, 0);
  for (int b : level.bossLevels) c += DropCoins(values.dropTable, b);
  return c;
}

// The finish bonus is added once and does not grow with the Gold level. If a coin paid 2 gold per
// level and the bonus were 50, 20 coins at Gold level 3 would give 20 × 6 + 50 = 170.
Gold WinGold(const GameValues& values, const LevelContents& level, int goldLevel) {
  const int perCoin = goldLevel * values.goldStartLevel;
  const CoinCount c = LevelCoins(values, level);
  return {c.expected * perCoin + values.finishBonus, c.min * perCoin + values.finishBonus,
          c.max * perCoin + values.finishBonus};
}

// `k` is the level owned now, not the one being bought: with a factor of 100, going from level 3
// to 4 costs 300.
int Price(const content::menus::ShopPower& power, int k) { return k * power.factor; }

// Powers other than the shield and the critical hit are on offer from the start. A skill unlocked
// at level 5 is offered once 5 levels are completed, and one with no row in the unlock table is
// not offered at all.
bool Offered(const GameValues& values, game::EnumPowerType type, int completed) {
  game::EnmSkil skill;
  if (type == game::EnumPowerType::Shield)
    skill = game::EnmSkil::Shield;
  else if (type == game::EnumPowerType::Critic)
    skill = game::EnmSkil::Critic;
  else
    return true;
  for (const game::LevelUnlockSkilMap& row : values.unlocks)
    if (row.Skil == skill && row.LevelNumber <= completed) return true;
  return false;
}

// Gives 0 when nothing is wanted or the purse already covers it, and -1 when a replay pays
// nothing, so that no number of replays would do.
int Step::Replays() const {
  if (next < 0 || purse >= nextPrice) return 0;
  if (replay <= 0) return -1;
  // A part of a replay counts as a whole one: 250 gold short at 100 a replay takes 3. The small
  // subtraction stops a rounding error from turning an exact 3 into 4.
  return static_cast<int>(std::ceil((nextPrice - purse) / replay - 1e-9));
}

std::vector<int> Simulation::Failures() const {
  std::vector<int> out;
  for (const Step& s : steps)
    if (!s.Ok()) out.push_back(s.level);
  return out;
}

Simulation Simulate(const GameValues& values, const std::vector<LevelContents>& levels) {
  Simulation run;
  std::vector<int> owned(values.shop.size(), 1);
  // The shop's size stands for "no Gold panel". The Gold level then reads as 0, and a win pays the
  // finish bonus alone.
  size_t goldPanel = values.shop.size();
  for (size_t i = 0; i < values.shop.size(); ++i)
    if (values.shop[i].type == game::EnumPowerType::Gold) goldPanel = i;
  // Reads `owned` afresh on each call, which is why the same expression gives the level before
  // shopping for the win and the level after shopping for the replay.
  auto goldLevel = [&] { return goldPanel < owned.size() ? owned[goldPanel] : 0; };
  double purse = values.startGold;
  for (const LevelContents& level : levels) {
    Step step;
    step.level = level.level;
    step.win = WinGold(values, level, goldLevel());
    purse += step.win.expected;
    // The cheapest upgrade on offer; the shop's panel order breaks ties.
    auto cheapest = [&] {
      int best = -1;
      for (size_t i = 0; i < values.shop.size(); ++i) {
        const content::menus::ShopPower& p = values.shop[i];
        // The level just won serves as the number of levels completed, which holds because the
        // levels are played in order from 1.
        if (owned[i] >= p.maxLevel || !Offered(values, p.type, level.level)) continue;
        if (best < 0 || Price(p, owned[i]) < Price(values.shop[static_cast<size_t>(best)], owned[static_cast<size_t>(best)]))
          best = static_cast<int>(i);
      }
      return best;
    };
    // The choice is made anew after each purchase, because buying raises that panel's next price.
    // With 250 gold and two panels at level 1 with factors 100 and 120, it buys the first for 100
    // and the second for 120, then stops with 30 left, wanting the first again at 200. If no panel
    // is left to buy, the loop ends with `step.next` still at -1.
    for (int i = cheapest(); i >= 0; i = cheapest()) {
      const size_t k = static_cast<size_t>(i);
      const int price = Price(values.shop[k], owned[k]);
      // The purse adds up fractional averages, so a tiny shortfall from rounding must not block a
      // purchase it really covers.
      if (price > purse + 1e-9) {
        step.next = i;
        step.nextPrice = price;
        break;
      }
      purse -= price;
      ++owned[k];
      step.bought.push_back(std::string(values.shop[k].caption) + " " + std::to_string(owned[k]));
    }
    step.owned = owned;
    step.purse = purse;
    step.replay = WinGold(values, level, goldLevel()).expected;
    run.steps.push_back(step);
  }
  return run;
}

std::string Table(const GameValues& values, const std::vector<LevelContents>& levels, const Simulation& run) {
  std::ostringstream out;
  // The shop's price of each level, from level 1 up to the highest.
  out << "prices (level k to k + 1 costs k x factor):\n";
  for (const content::menus::ShopPower& p : values.shop) {
    int total = 0;
    std::string prices;
    // Stops below the highest level, which has no further price: with a factor of 100 and 4 levels
    // the list is 100, 200, 300, and 600 in all.
    for (int k = 1; k < p.maxLevel; ++k) {
      prices += " " + std::to_string(Price(p, k));
      total += Price(p, k);
    }
    out << "  " << Pad(p.caption, 14, false) << prices << "  (" << total << " in all)\n";
  }
  out << "\n";
  // The headings are spaced by hand to match the Pad widths in the row loop below, so a change to
  // one needs the same change in the other.
  out << "level width coins break enemies bosses        gold (range)      spent on                          owns           "
         "purse  next wanted         price  win+2 replays  replays  rule\n";
  for (size_t i = 0; i < run.steps.size() && i < levels.size(); ++i) {
    const Step& s = run.steps[i];
    const LevelContents& l = levels[i];
    std::string bought;
    for (const std::string& b : s.bought) bought += (bought.empty() ? "" : ", ") + b;
    if (bought.empty()) bought = "-";
    // Names the level to be bought, one above the level owned. The test for a negative `next` has
    // to come first, since it is used as an index.
    std::string next = s.next < 0 ? "-" : std::string(values.shop[static_cast<size_t>(s.next)].caption) + " " +
                                               std::to_string(s.owned[static_cast<size_t>(s.next)] + 1);
    out << Pad(std::to_string(s.level), 5) << Pad(std::to_string(l.width), 6) << Pad(std::to_string(l.coins), 6)
        << Pad(std::to_string(l.BreakableCount()), 6) << Pad(std::to_string(l.enemies), 9) << "  " << Pad(BossText(l), 10, false)
        << Pad(Fixed(s.win.expected, 1), 7) << " " << Pad("(" + std::to_string(s.win.min) + "-" + std::to_string(s.win.max) + ")", 11, false)
        << " " << Pad(bought, 33, false) << " " << Pad(OwnedText(values, s.owned, s.level), 14, false)
        << Pad(Fixed(s.purse), 6) << "  " << Pad(next, 18, false) << Pad(s.next < 0 ? "-" : std::to_string(s.nextPrice), 6)
        << Pad(s.next < 0 ? "-" : Fixed(s.win.expected + 2 * s.replay), 15) << Pad(s.next < 0 ? "-" : std::to_string(s.Replays()), 9)
        << "  " << (s.Ok() ? "ok" : "FAIL") << "\n";
  }
  return out.str();
}

// Most figures in the text come from `values`, but the 2 to 4 coins of a spill and the chances out
// of 5 are written into the sentences. They must be edited by hand if kSpillMin, kSpillMax or
// kDropDraws change.
std::string Markdown(const GameValues& values, const std::vector<LevelContents>& levels, const Simulation& run) {
  std::ostringstream out;
  out << "Prices: raising a power from level k costs k × its factor:";
  for (size_t i = 0; i < values.shop.size(); ++i)
    out << (i ? "," : "") << " " << values.shop[i].caption << " " << values.shop[i].factor << " (to level "
        << values.shop[i].maxLevel << ")";
  out << ". A coin pays " << values.goldStartLevel << " gold per level of the Gold power; the finish pays "
      << values.finishBonus << ". Each coin in a barrel's or chest's contents spills 2 to 4 coins; a killed enemy drops";
  int coinEntries = 0;
  for (const std::string& n : values.dropTable) coinEntries += Lower(n) == "coin";
  out << " " << coinEntries << " coin with a chance of 1 in 5, a boss of level N with (N + 1) in 5.\n\n";
  std::string order, letters;
  for (size_t i = 0; i < values.shop.size(); ++i) {
    order += (i ? ", " : "") + Lower(values.shop[i].caption);
    letters += (i ? " " : "") + std::string(1, values.shop[i].caption[0]);
  }
  out << "The gold of a level is what a win pays with every coin taken, every barrel and chest broken and every "
         "enemy killed: the expected value, and in brackets the least and the most. The simulated player starts "
         "as a new player (" << values.startGold << " gold, every power at level 1), wins the levels once each in order and, after each win, buys the cheapest "
         "upgrade on offer (ties in the shop's order: " << order << ") while the gold covers it. The rule `qm_economy --check` tests: after each level, the next upgrade wanted (the "
         "cheapest on offer) costs no more than the gold of that level's win plus two replays of it, the replays "
         "paid at the Gold level owned after shopping.\n\n";
  out << "| level | coins | gold of a win | owns (" << letters << ") | gold left | next upgrade | its price | win + 2 replays |\n";
  out << "|---|---|---|---|---|---|---|---|\n";
  for (size_t i = 0; i < run.steps.size() && i < levels.size(); ++i) {
    const Step& s = run.steps[i];
    // Keeps level 1, every tenth level and the last step: a run of 25 levels shows 1, 10, 20 and
    // 25.
    if (s.level != 1 && s.level % 10 != 0 && i + 1 != run.steps.size()) continue;
    std::string next = s.next < 0 ? "none" : std::string(values.shop[static_cast<size_t>(s.next)].caption) + " " +
                                                  std::to_string(s.owned[static_cast<size_t>(s.next)] + 1);
    out << "| " << s.level << " | " << levels[i].coins << " | " << Fixed(s.win.expected) << " (" << s.win.min << "–"
        << s.win.max << ") | " << OwnedText(values, s.owned, s.level) << " | " << Fixed(s.purse) << " | " << next
        << " | " << (s.next < 0 ? "–" : std::to_string(s.nextPrice)) << " | "
        << (s.next < 0 ? "–" : Fixed(s.win.expected + 2 * s.replay)) << " |\n";
  }
  // Checks every step of the run, so a level named here may have no row in the summary above.
  std::vector<int> failures = run.Failures();
  out << "\n";
  if (failures.empty()) {
    out << "The rule holds on all " << run.steps.size() << " levels.\n";
  } else {
    out << "The rule fails on " << failures.size() << " of " << run.steps.size() << " levels:";
    for (int f : failures) out << " " << f;
    out << ".\n";
  }
  return out.str();
}

}  // namespace economy
