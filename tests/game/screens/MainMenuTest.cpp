// The main menu and its shop as the game builds them: gold and score from the save, purchases
// and their score, the rewarded grant and its count-up, the six shop panels, and damaged saves.
#include <gtest/gtest.h>

#include "content/menus/Menus.h"
#include "content/player/PlayerBuilder.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIImage.h"
#include "game/ads/RankMenuController.h"
#include "game/ads/Rewarded_Ads.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/screens/EnergyManager.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MenuFixture.h"

namespace {

// Error lines that contain `part`.
int ErrorsWith(const engine::LogCapture& log, const std::string& part) {
  int n = 0;
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos) ++n;
  return n;
}

using game::EnumPowerType;

// Drives the menu through its own objects but prepares and checks saves with raw SQL on the
// database file. A change made that way reaches the screen only when the scene is opened again or
// a panel re-reads its record with Get().
class MainMenuTest : public testing_support::MenuFixture {
 protected:
  game::MainMenuController& Menu() { return *Object("MainManuController").GetBehaviour<game::MainMenuController>(); }
  // Looks among the active panels first, then among the direct children of the shop, where a panel
  // hidden by its unlock level is still attached.
  game::EnergyManager& PanelOf(EnumPowerType type) {
    for (game::EnergyManager* m : engine->FindAllOfType<game::EnergyManager>())
      if (m->PowerType == type) return *m;
    // A hidden panel is not found by type: look through the shop's children.
    for (engine::Transform* t : Object("Shop").transform().Children())
      if (auto* m = t->gameObject().GetBehaviour<game::EnergyManager>(); m && m->PowerType == type) return *m;
    // ADD_FAILURE marks the test as failed without leaving the function, so a reference still has
    // to be returned after it.
    ADD_FAILURE() << "no panel";
    return *engine->FindOfType<game::EnergyManager>();
  }
  // Reads the stored level, not what the panel shows. A missing record makes Scalar return an
  // empty text, on which std::stoi throws, so the test fails rather than comparing with 0.
  int PowerLevel(EnumPowerType type) {
    return std::stoi(Scalar("SELECT PowerLevel FROM CharacterPowerLevel WHERE PowerType = " +
                            std::to_string(static_cast<int>(type))));
  }
  // Takes text, not an int, so a test can store gold that does not fit the game's own type, such
  // as 3000000000.
  void SetGold(const std::string& gold) { Sql("UPDATE UserInfo SET Gold = " + gold); }
  std::string StoredGold() { return Scalar("SELECT Gold FROM UserInfo"); }
  std::string StoredScore() { return Scalar("SELECT TotalScore FROM UserInfo"); }
};

// A first start gives 100 gold. Each panel is created at level 1, where the price is the bare
// factor and the bar is filled to one part in maxLevel.
TEST_F(MainMenuTest, AFreshMenuShowsTheSaveAndMakesOneRecordPerPanel) {
  Sql("UPDATE UserInfo SET TotalScore = 777");
  Open(game::EnumScene::MENU);
  EXPECT_EQ(TextOf("Coin Text"), "100");
  EXPECT_EQ(TextOf("Score Text"), "777");
  EXPECT_EQ(game::CoinManager::Coin, 100);
  EXPECT_EQ(game::ScoreManager::Score, 777);
  ASSERT_TRUE(game::GameManager::UserInfo);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CharacterPowerLevel"), "6");
  for (const content::menus::ShopPower& p : content::menus::ShopPowers()) {
    SCOPED_TRACE(p.caption);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CharacterPowerLevel WHERE PowerLevel = 1 AND CharacterId = 1 AND "
                     "PowerType = " + std::to_string(static_cast<int>(p.type))),
              "1");
    game::EnergyManager& panel = PanelOf(p.type);
    EXPECT_EQ(panel.TxtPrice->text, std::to_string(p.factor));
    EXPECT_EQ(panel.TxtPowerLevel->text, "Level :1");
    EXPECT_FLOAT_EQ(panel.ProgresLevel->fillAmount, 1.0f / p.maxLevel);
  }
  // A second visit makes no second set of records.
  Open(game::EnumScene::MENU);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CharacterPowerLevel"), "6");
}

// 110 gold pays for Energy at 50 and Gold at 30, leaving 30. The 80 spent bring 80 * 10 = 800
// points.
TEST_F(MainMenuTest, BuyingALevelSpendsGoldAndAddsTenPointsPerGold) {
  SetGold("110");
  Open(game::EnumScene::MENU);
  game::EnergyManager& gold = PanelOf(EnumPowerType::Gold);
  ASSERT_EQ(gold.factor, 30);
  Click("Upgrade Button");  // the first panel's button: Energy (factor 50)
  EXPECT_EQ(PowerLevel(EnumPowerType::Energy), 2);
  gold.UpgrateButton->GetBehaviour<engine::UIButton>()->Click();
  EXPECT_EQ(PowerLevel(EnumPowerType::Gold), 2);
  // The price is the factor times the current level: 30 * 2 = 60 for the next step, more than the
  // 30 gold left.
  EXPECT_EQ(gold.TxtPrice->text, "60");
  EXPECT_EQ(gold.TxtPowerLevel->text, "Level :2");
  EXPECT_EQ(StoredGold(), "30");
  EXPECT_EQ(TextOf("Coin Text"), "30");
  EXPECT_EQ(StoredScore(), "800");
  EXPECT_EQ(TextOf("Score Text"), "800");
  EXPECT_EQ(game::GameManager::UserInfo->Gold, 30);

  // Too little gold: nothing changes.
  gold.Set();
  EXPECT_EQ(PowerLevel(EnumPowerType::Gold), 2);
  EXPECT_EQ(StoredGold(), "30");
  EXPECT_EQ(StoredScore(), "800");
  // One gold more than the 30 in hand is refused. The next two purchases spend 10 and then exactly
  // the remaining 20, so a balance may go down to 0.
  EXPECT_FALSE(Menu().Buy(31));
  EXPECT_TRUE(Menu().Buy(10));
  EXPECT_EQ(StoredScore(), "900");
  EXPECT_TRUE(Menu().Buy(20));
  EXPECT_EQ(StoredGold(), "0");
}

TEST_F(MainMenuTest, TheLastLevelHidesTheButtonAndALevelAboveTheMaximumKeepsIt) {
  SetGold("100000");
  Open(game::EnumScene::MENU);
  game::EnergyManager& gold = PanelOf(EnumPowerType::Gold);
  Sql("UPDATE CharacterPowerLevel SET PowerLevel = 9 WHERE PowerType = 4");
  gold.Get();
  EXPECT_TRUE(gold.UpgrateButton->ActiveSelf());
  gold.Set();
  EXPECT_EQ(PowerLevel(EnumPowerType::Gold), 10);
  EXPECT_FALSE(gold.UpgrateButton->ActiveSelf());
  EXPECT_FLOAT_EQ(gold.ProgresLevel->fillAmount, 1.0f);
  EXPECT_EQ(gold.TxtPowerLevel->text, "Level :10");

  // A saved level past the highest is read as the highest (one error line for the run): the
  // panel shows the power complete and sells nothing more.
  Sql("UPDATE CharacterPowerLevel SET PowerLevel = 14 WHERE PowerType = 4");
  log->Clear();
  Open(game::EnumScene::MENU);
  game::EnergyManager& again = PanelOf(EnumPowerType::Gold);
  EXPECT_FALSE(again.UpgrateButton->ActiveSelf());
  EXPECT_FLOAT_EQ(again.ProgresLevel->fillAmount, 1.0f);
  EXPECT_EQ(again.TxtPowerLevel->text, "Level :10");
  Frames(30);
  again.Get();
  EXPECT_EQ(ErrorsWith(*log, "PowerLevel of row 4 holds 14, read as 10"), 1);
  // The record layer's highest levels are the shop's.
  for (const content::menus::ShopPower& p : content::menus::ShopPowers()) EXPECT_EQ(game::MaxPowerLevel(p.type), p.maxLevel);
}

TEST_F(MainMenuTest, GatedPanelsFollowTheirSkillsUnlockLevel) {
  int shieldLevel = 0;
  // The unlock level comes from the content table, so the test follows a change there. It stays 0
  // if the table has no Shield row, which the assertion below catches; that assertion also leaves
  // at least one level to save before the unlock.
  for (const game::LevelUnlockSkilMap& row : content::SkillUnlockTable())
    if (row.Skil == game::EnmSkil::Shield) shieldLevel = row.LevelNumber;
  ASSERT_GT(shieldLevel, 1);
  SaveLevels(1, shieldLevel - 1);
  Open(game::EnumScene::MENU);
  EXPECT_FALSE(PanelOf(EnumPowerType::Shield).gameObject().ActiveSelf());
  EXPECT_TRUE(PanelOf(EnumPowerType::Gold).gameObject().ActiveSelf());
  // Hidden, it still made its record.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CharacterPowerLevel WHERE PowerType = 3"), "1");
  // Adds only the unlock level itself to the levels saved above: a record for that level is what
  // brings the panel back.
  SaveLevels(shieldLevel, shieldLevel);
  Open(game::EnumScene::MENU);
  EXPECT_TRUE(PanelOf(EnumPowerType::Shield).gameObject().ActiveSelf());
}

// The saved level 3 is published by the play button, so the test goes to the level select and back
// before it rewards the player. The reward handler is called directly, without showing an ad.
TEST_F(MainMenuTest, AWatchedVideoGrantsGoldThatCountsUpOneByOne) {
  Open(game::EnumScene::MENU);
  Sql("UPDATE CharacterPowerLevel SET PowerLevel = 3 WHERE PowerType = 4");
  Click("PlayButton");  // publishes the power levels, as before a level
  Frames(1);
  ASSERT_EQ(engine->ActiveScene()->Name(), "LevelSelect");
  Open(game::EnumScene::MENU);
  auto& ads = *engine->FindOfType<game::Rewarded_Ads>();
  engine::Ad video(engine::Ad::Kind::Rewarded, "test");
  ads.HandleUserEarnedReward(video, {});
  ads.HandleUserEarnedReward(video, {});  // a second reward in one visit grants nothing
  Frames(1);
  int stored = std::stoi(StoredGold());
  int earned = stored - 100;
  EXPECT_GE(earned, 15);
  EXPECT_LT(earned, 30);
  // The counter and the save hold the full new amount at once; only the text lags behind and
  // climbs.
  EXPECT_EQ(game::CoinManager::Coin, stored);
  EXPECT_NE(engine->Find("Earn Coin Effect"), nullptr);
  // The text climbs by one at each step, from the old gold to the new.
  std::vector<int> shown{std::stoi(TextOf("Coin Text"))};
  // Keeps a text only when it changes, as a step may last several frames. The limit of 200 frames
  // turns a stuck count-up into a failure instead of an endless loop.
  for (int i = 0; i < 200 && shown.back() != stored; ++i) {
    Frames(1);
    int now = std::stoi(TextOf("Coin Text"));
    if (now != shown.back()) shown.push_back(now);
  }
  ASSERT_EQ(shown.front(), 100);
  // The starting text counts too: 20 gold earned would give 21 texts, 100 to 120.
  ASSERT_EQ(static_cast<int>(shown.size()), earned + 1);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] + 1);
  // Lets the effect run out and checks that the count-up adds nothing to the stored gold.
  Seconds(1.0f);
  EXPECT_EQ(std::stoi(StoredGold()), stored);
}

// Without any saved level the controller keeps -1; with levels 1 to 11 saved it receives the
// highest.
TEST_F(MainMenuTest, TheBestLevelGoesToTheRatingPanel) {
  Open(game::EnumScene::MENU);
  EXPECT_EQ(engine->FindOfType<game::RankMenuController>()->lastViewRank, -1);
  EXPECT_EQ(engine->Find("Rank Panel"), nullptr);  // hidden
  SaveLevels(1, 11);
  Open(game::EnumScene::MENU);
  EXPECT_EQ(engine->FindOfType<game::RankMenuController>()->lastViewRank, 11);
}

TEST_F(MainMenuTest, WatchVideoIsGreyedWithACaptionWithoutAVideoAndComesBackForTheNext) {
  auto& network = engine->Module<engine::AdNetwork>();
  network.SetFill(false);  // nothing to show
  Open(game::EnumScene::MENU);
  auto& button = *Object("WatchVideoButton").GetBehaviour<engine::UIButton>();
  auto& ads = *engine->FindOfType<game::Rewarded_Ads>();
  Seconds(1.5f);
  EXPECT_FALSE(button.interactable);
  EXPECT_EQ(TextOf("Note"), "No video right now");
  button.Click();
  Seconds(1.0f);
  EXPECT_EQ(ads.CurrentAd()->timesShown, 0);

  // The network has one again: the next ask (every few seconds) loads it, and the button wakes.
  network.SetFill(true);
  Seconds(static_cast<float>(game::Rewarded_Ads::kReloadSeconds) + network.loadSeconds + 0.2f);
  ASSERT_TRUE(button.interactable);
  EXPECT_EQ(TextOf("Note"), "for gold");

  // Two videos watched in one visit pay twice; between them the button waits for the next.
  for (int watched = 1; watched <= 2; ++watched) {
    SCOPED_TRACE(watched);
    const int before = std::stoi(StoredGold());
    button.Click();
    Seconds(0.6f);  // shown (no presenter: watched to the end at once), granted a frame later
    EXPECT_EQ(ads.CurrentAd()->timesShown, watched);
    EXPECT_GT(std::stoi(StoredGold()), before);
    EXPECT_FALSE(button.interactable) << "the next video is loading";
    Seconds(network.loadSeconds + 0.1f);
    EXPECT_TRUE(button.interactable);
  }
}

TEST_F(MainMenuTest, TheRatingPanelIsDrawnOverTheMenuAndItsStarsAndCloseAnswer) {
  SaveLevels(1, 11);
  Open(game::EnumScene::MENU);
  ASSERT_NE(engine->Find("Rank Panel"), nullptr);
  // On top: nothing covers the stars, and the shop's buttons under the panel are covered.
  auto& events = engine->Module<engine::UIEventSystem>();
  EXPECT_TRUE(events.CanFocus(*Object("5").GetBehaviour<engine::UIButton>()));
  EXPECT_TRUE(events.CanFocus(*Object("Rank Close").GetBehaviour<engine::UIButton>()));
  EXPECT_FALSE(events.CanFocus(*Object("OptionsButton").GetBehaviour<engine::UIButton>()));

  // "Not now" closes it without an answer; the next visit asks again.
  Click("Rank Close");
  EXPECT_EQ(engine->Find("Rank Panel"), nullptr);
  EXPECT_FALSE(engine->Module<engine::Preferences>().HasKey("IsShowRankPanel"));
  Open(game::EnumScene::MENU);
  ASSERT_NE(engine->Find("Rank Panel"), nullptr);

  // Five stars: answered, and the store page opened through the links service.
  Click("5");
  EXPECT_EQ(engine->Find("Rank Panel"), nullptr);
  EXPECT_EQ(engine->Module<engine::Preferences>().GetInt("IsShowRankPanel"), 1);
  ASSERT_EQ(engine->Module<engine::Links>().Opened().size(), 1u);
  EXPECT_EQ(engine->Module<engine::Links>().Opened()[0], game::DefaultSettings::GooglePlayGameUrl);
  Open(game::EnumScene::MENU);
  EXPECT_EQ(engine->Find("Rank Panel"), nullptr) << "never asked again";
}

TEST_F(MainMenuTest, AnUpgradeHiddenUnderTheFocusHandsItToAHarmlessNeighbour) {
  SetGold("100000");
  Open(game::EnumScene::MENU);  // makes the power records
  Sql("UPDATE CharacterPowerLevel SET PowerLevel = 19 WHERE PowerType = 1");
  game::EnergyManager& energy = PanelOf(EnumPowerType::Energy);
  energy.Get();
  Frames(1);
  auto& events = engine->Module<engine::UIEventSystem>();
  auto* upgrade = energy.UpgrateButton->GetBehaviour<engine::UIButton>();
  events.SetFocus(upgrade);
  upgrade->OnSubmit();  // Enter: the last level, the button hides under the focus
  EXPECT_EQ(PowerLevel(EnumPowerType::Energy), 20);
  Frames(1);
  engine::UISelectable* focus = events.Focused();
  ASSERT_NE(focus, nullptr);
  EXPECT_NE(focus->gameObject().name, "Upgrade Button") << "the focus fell onto a purchase";
  EXPECT_TRUE(focus->fallbackFocus);
}

TEST_F(MainMenuTest, DamagedGoldIsReadWithinItsRangeLoggedOnceAndNeverWraps) {
  struct Case {
    std::string stored;
    std::string shown;
    bool buys;  // a purchase of 50 goes through
    std::string after;
  };
  for (const Case& c : {Case{"-50", "0", false, "-50"}, Case{"3000000000", "2147483647", true, "2147483597"}}) {
    SCOPED_TRACE(c.stored);
    SetUp();
    SetGold(c.stored);
    Open(game::EnumScene::MENU);
    EXPECT_EQ(TextOf("Coin Text"), c.shown);
    Frames(30);
    EXPECT_EQ(ErrorsWith(*log, "Gold of row 1 holds " + c.stored + ", read as " + c.shown), 1);
    EXPECT_EQ(log->CountLevel(engine::LogLevel::Warning), 0);
    for (const content::menus::ShopPower& p : content::menus::ShopPowers())
      EXPECT_GT(std::stoi(PanelOf(p.type).TxtPrice->text), 0);
    EXPECT_EQ(Menu().Buy(50), c.buys);
    EXPECT_EQ(StoredGold(), c.after);
    EXPECT_FALSE(Menu().Buy(-10));
  }
}

}  // namespace
