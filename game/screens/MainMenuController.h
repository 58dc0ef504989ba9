#pragma once
// The main menu: the player's gold and total score, the gold granted for a watched rewarded
// video, purchases for the shop panels (ten points of score per gold spent) and the offer of
// the rating panel. Its object is named "MainManuController"; the shop panels find it by name.
#include "engine/core/Engine.h"
#include "game/ads/RankMenuController.h"
#include "game/ads/Rewarded_Ads.h"
#include "game/flow/CoinManager.h"
#include "game/flow/ScoreManager.h"

namespace game {

class MainMenuController : public engine::Behaviour {
  QM_BEHAVIOUR(MainMenuController)

 public:
  // Authored.
  engine::Ref<Rewarded_Ads> rewarded_Ads;
  engine::Template EarnCoinEffect;  // spawned where the menu stands when gold is granted
  // Found on the same object on the first frame.
  engine::Ref<CoinManager> coinManager;
  engine::Ref<ScoreManager> scoreManager;
  // Authored.
  engine::Ref<RankMenuController> rankMenuController;

  // The reward of a watched video: 5 × g up to (not including) 10 × g gold, g the Gold level.
  void GetCoin();
  // Spends `cost` gold and adds cost × 10 to the total score; false with too little gold.
  bool Buy(int cost);
  // Adds to the total score; 64-bit so that ten points per gold of a large price cannot wrap.
  bool EarnScore(int64_t score);
  // The gold and the score as stored, in the texts and the shared player record: after an
  // action whose writes were undone.
  void ShowStoredValues();
  // GameManager.CharacterPowerLevels = every saved power record.
  void UpdateCharacterPowerLevelsForGameManager();

  void OnCreate() override;
  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(rewarded_Ads, coinManager, scoreManager, rankMenuController); }
};

}  // namespace game
