/*
 * Keeps the menu's gold and score in step with the save, leaving the storing to the coin and score
 * managers. Those managers are found on the first frame, so until then neither a reward nor a
 * purchase changes the gold. Writes that belong together run inside one commit, and when it fails
 * the stored values are read back into the texts.
 */
#include "game/screens/MainMenuController.h"

#include <algorithm>
#include <climits>

#include "game/data/CharacterPowerLevelService.h"
#include "game/data/DatabaseFile.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/UserInfoService.h"

namespace game {

void MainMenuController::OnCreate() {
  Rewarded_Ads* ads = rewarded_Ads.Get();
  if (!ads) return;
  // The listener holds a reference, not a bare pointer, so a reward that arrives after the menu
  // has gone does nothing.
  engine::Ref<MainMenuController> self = engine::MakeRef(this);
  ads->EarnCoin.AddListener([self] {
    if (MainMenuController* menu = self.Get()) menu->GetCoin();
  });
}

void MainMenuController::OnFirstFrame() {
  UserInfoService users(&engine());
  // A record that cannot be read now keeps the one read before.
  if (std::optional<UserInfo> user = users.Get(0)) GameManager::UserInfo = user;

  coinManager = engine::MakeRef(gameObject().GetBehaviour<CoinManager>());
  scoreManager = engine::MakeRef(gameObject().GetBehaviour<ScoreManager>());
  if (ScoreManager* score = scoreManager.Get()) score->ReadScoreatDB();

  GameLevelService levels(&engine());
  bool any = false;
  int best = 0;
  for (const GameLevel& level : levels.List({})) {
    // The first record sets the value outright, so no starting guess can win over the stored
    // levels.
    best = any ? std::max(best, level.Level) : level.Level;
    any = true;
  }
  if (any)
    if (RankMenuController* rank = rankMenuController.Get()) rank->ViewRank(best);
}

void MainMenuController::GetCoin() {
  std::optional<CharacterPowerLevel> gold = GameManager::PowerLevelOf(EnumPowerType::Gold);
  if (!gold) return;
  if (EarnCoinEffect) engine().Spawn(EarnCoinEffect, transform().Position(), 0.0f);
  // In 64 bits and held inside the int range: a damaged save may hold any level.
  int64_t g = gold->PowerLevel;
  auto bound = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); };
  // Level 3 draws from 15 up to 29. At level 500000000 both limits are held at INT_MAX, and a
  // negative level makes both 0.
  int earn = engine().random.Range(bound(5 * g), bound(10 * g));
  CoinManager* coins = coinManager.Get();
  if (!coins) return;
  // The read of the gold and its new value commit together.
  OneCommit grant(engine(), "MainMenuController.GetCoin");
  // The order matters: nothing is written unless the commit could be opened, and Commit is reached
  // only after the new gold was stored.
  if (!grant || !coins->SetDB(earn) || !grant.Commit()) {
    ShowStoredValues();
    return;
  }
  coins->CoinEffect(earn);
}

void MainMenuController::ShowStoredValues() {
  UserInfoService users(&engine());
  GameManager::UserInfo = users.Get(0);
  if (CoinManager* coins = coinManager.Get()) {
    coins->Coin = coins->GetDB();
    coins->WriteTexts();
  }
  if (ScoreManager* score = scoreManager.Get()) score->ReadScoreatDB();
}

// Opens no commit of its own. EnergyManager::Set wraps this call and the power level's update in
// one, so a new caller that needs the gold and score kept together must do likewise.
bool MainMenuController::Buy(int cost) {
  CoinManager* coins = coinManager.Get();
  if (!coins || !coins->Buy(cost)) return false;
  // Widened before multiplying: 300000000 gold gives 3000000000 points, more than an int holds.
  // The score is added only after the gold was taken.
  EarnScore(static_cast<int64_t>(cost) * 10);
  return true;
}

bool MainMenuController::EarnScore(int64_t score) {
  if (ScoreManager* s = scoreManager.Get()) s->SetEarnScore(score);
  return true;
}

// Replaces the whole shared list, so it has to be called again after power records change for
// readers of the list to see the new levels.
void MainMenuController::UpdateCharacterPowerLevelsForGameManager() {
  CharacterPowerLevelService powers(&engine());
  GameManager::CharacterPowerLevels = powers.List({});
}

}  // namespace game
