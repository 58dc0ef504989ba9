#include "game/ads/Rewarded_Ads.h"

#include <string>

#include "game/data/DefaultSettings.h"

namespace game {

void Rewarded_Ads::HandleUserEarnedReward(engine::Ad& /*sender*/, const engine::AdReward& /*reward*/) {
  // Taken in one step, so two notices racing each other grant once.
  if (hasEarnCoin.Exchange(false)) ChangeStatus = true;
}

void Rewarded_Ads::RequestAds() {
  ++requests;
  StartRoutine(ShowWhenLoaded());
}

engine::Routine Rewarded_Ads::ShowWhenLoaded() {
  co_await engine::Wait{0.5f};
  if (auto& ad = *rewardedAd; ad && ad->IsLoaded()) ad->Show();
}

void Rewarded_Ads::OnFrameStep() {
  if (!*rewardedAd) {
    rewardedAd = engine().Module<engine::AdNetwork>().CreateRewarded(std::string(DefaultSettings::RewardedAdUnitId));
    (*rewardedAd)->LoadAd(engine::AdRequest{});
    // The handler finds this behaviour through a handle, so a notice after the menu closed
    // does nothing.
    engine::Ref<Rewarded_Ads> self = gameObject().RefTo(this);
    (*rewardedAd)->OnUserEarnedReward([self](engine::Ad& sender, const engine::AdReward& reward) {
      if (Rewarded_Ads* r = self.Get()) r->HandleUserEarnedReward(sender, reward);
    });
  }
  if (!ChangeStatus.Exchange(false)) return;
  EarnCoin.Invoke();
}

}  // namespace game
