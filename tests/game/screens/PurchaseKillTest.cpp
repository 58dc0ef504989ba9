// A purchase in the shop is one transaction: the gold, the score and the power level are
// stored together or not at all, whether the game is killed in the middle or a write fails.
#include <gtest/gtest.h>

#include "game/screens/EnergyManager.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MenuFixture.h"
#include "tests/game/data/KillHarness.h"

namespace {

using game::EnumPowerType;

// What a purchase changes, as read back from the file.
struct Shop {
  int64_t gold = 0, score = 0, energy = 0, heal = 0;
  bool operator==(const Shop&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shop& s) {
  return os << "{gold " << s.gold << ", score " << s.score << ", energy " << s.energy << ", health " << s.heal << "}";
}

constexpr int64_t kStartGold = 1000000;

// Purchase j of a child: energy and health in turn, each at its panel's price (level × 50).
Shop Buy(Shop s, int j) {
  int64_t& level = j % 2 == 0 ? s.energy : s.heal;
  int64_t cost = level * 50;
  s.gold -= cost;
  s.score += cost * 10;
  level += 1;
  return s;
}

class PurchaseKillTest : public testing_support::MenuFixture {
 protected:
  game::EnergyManager& PanelOf(EnumPowerType type) {
    for (game::EnergyManager* m : engine->FindAllOfType<game::EnergyManager>())
      if (m->PowerType == type) return *m;
    ADD_FAILURE() << "no panel";
    return *engine->FindOfType<game::EnergyManager>();
  }
  Shop Read() {
    return {std::stoll(Scalar("SELECT Gold FROM UserInfo")), std::stoll(Scalar("SELECT TotalScore FROM UserInfo")),
            std::stoll(Scalar("SELECT PowerLevel FROM CharacterPowerLevel WHERE PowerType = 1")),
            std::stoll(Scalar("SELECT PowerLevel FROM CharacterPowerLevel WHERE PowerType = 2"))};
  }
  // The state every child starts from.
  void Reset() {
    Sql("UPDATE UserInfo SET Gold = " + std::to_string(kStartGold) + ", TotalScore = 0");
    Sql("UPDATE CharacterPowerLevel SET PowerLevel = 1");
  }
};

TEST_F(PurchaseKillTest, KilledWhileBuyingTwoUpgradesLeavesNoPurchaseHalfStored) {
  Open(game::EnumScene::MENU);
  engine->log.echoToStderr = false;
  Reset();
  int mixed = 0, purchases = 0;
  testing_support::KillRuns runs{320, 20270102, 20000};
  testing_support::KillRepeatedly(
      runs,
      [&](testing_support::KillWriter& out) {
        // The child is this process's copy: the menu is open, its panels re-read the reset save.
        game::EnergyManager& energy = PanelOf(EnumPowerType::Energy);
        game::EnergyManager& heal = PanelOf(EnumPowerType::Heal);
        energy.Get();
        heal.Get();
        out.Ready();
        for (int j = 0;; ++j) {
          (j % 2 == 0 ? energy : heal).Set();
          out.Done();
        }
      },
      [&](int kill, int confirmed) {
        ASSERT_EQ(Scalar("PRAGMA integrity_check"), "ok") << "after kill " << kill;
        Shop before{kStartGold, 0, 1, 1};
        for (int j = 0; j < confirmed; ++j) before = Buy(before, j);
        Shop after = Buy(before, confirmed);
        Shop now = Read();
        purchases += confirmed;
        if (!(now == before || now == after)) {
          ++mixed;
          ADD_FAILURE() << "after kill " << kill << " with " << confirmed << " purchases: " << now << " is neither "
                        << before << " nor " << after;
        }
        if (now == after) ++purchases;
        Reset();
      });
  EXPECT_EQ(mixed, 0);
  EXPECT_GT(purchases, 100) << "the kills fell among too few purchases to say anything";
  RecordProperty("purchases", purchases);
}

TEST_F(PurchaseKillTest, AFailedWriteUndoesTheWholePurchaseWithOneErrorLine) {
  Sql("UPDATE UserInfo SET Gold = 500, TotalScore = 7");
  Open(game::EnumScene::MENU);
  // The power level's write is the last of the three; make it fail.
  Sql("CREATE TRIGGER NoUpgrade BEFORE UPDATE ON CharacterPowerLevel BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  game::EnergyManager& energy = PanelOf(EnumPowerType::Energy);
  int errors = log->CountLevel(engine::LogLevel::Error);
  energy.Set();
  EXPECT_EQ(log->CountLevel(engine::LogLevel::Error), errors + 1);
  EXPECT_EQ(Read(), (Shop{500, 7, 1, 1}));
  EXPECT_EQ(TextOf("Coin Text"), "500");
  EXPECT_EQ(TextOf("Score Text"), "7");
  EXPECT_EQ(game::GameManager::UserInfo->Gold, 500);
  EXPECT_EQ(energy.TxtPowerLevel->text, "Level :1");

  // Once the write works again, the same press buys.
  Sql("DROP TRIGGER NoUpgrade");
  energy.Set();
  EXPECT_EQ(Read(), (Shop{450, 507, 2, 1}));
  EXPECT_EQ(TextOf("Coin Text"), "450");
}

}  // namespace
