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
  if (auto& ad = *rewardedAd; ad && ad->IsLoaded() && !ad->Showing()) {
    // Each showing offers its reward once; a late notice of an earlier one finds it taken.
    if (!ChangeStatus) hasEarnCoin = true;
    ad->Show();
    nextLoadAt_ = 0.0;  // the next one is loaded as soon as this one is closed
  }
}

void Rewarded_Ads::OnFrameStep() {
  if (!*rewardedAd) {
    rewardedAd = engine().Module<engine::AdNetwork>().CreateRewarded(std::string(DefaultSettings::RewardedAdUnitId));
    (*rewardedAd)->LoadAd(engine::AdRequest{});
    nextLoadAt_ = engine().time.unscaledTime + kReloadSeconds;
    // The handler finds this behaviour through a handle, so a notice after the menu closed
    // does nothing.
    engine::Ref<Rewarded_Ads> self = gameObject().RefTo(this);
    (*rewardedAd)->OnUserEarnedReward([self](engine::Ad& sender, const engine::AdReward& reward) {
      if (Rewarded_Ads* r = self.Get()) r->HandleUserEarnedReward(sender, reward);
    });
  }
  engine::Ad& ad = **rewardedAd;
  const double now = engine().time.unscaledTime;
  if (ChangeStatus.Exchange(false)) EarnCoin.Invoke();
  // The next video: loaded after a showing, or asked again of a network that had none.
  if (!ad.IsRequested() && !ad.Showing() && now >= nextLoadAt_) {
    ad.LoadAd(engine::AdRequest{});
    nextLoadAt_ = now + kReloadSeconds;
  }}

bool Rewarded_Ads::IsReady() const {
  const std::shared_ptr<engine::Ad>& ad = *rewardedAd;
  return ad && ad->IsLoaded() && !ad->Showing();
}

}  // namespace game
