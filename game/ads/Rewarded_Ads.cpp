#include "game/ads/Rewarded_Ads.h"

namespace game {

void Rewarded_Ads::HandleUserEarnedReward() {
  if (!hasEarnCoin) return;
  hasEarnCoin = false;
  ChangeStatus = true;
}

void Rewarded_Ads::OnFrameStep() {
  if (!ChangeStatus) return;
  ChangeStatus = false;
  EarnCoin.Invoke();
}

}  // namespace game
