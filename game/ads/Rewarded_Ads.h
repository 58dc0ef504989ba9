#pragma once
// The rewarded video of the main menu. The ad is created and loaded on the first frame step;
// a request shows it 0.5 s later if it has loaded. Once the viewer has earned the reward, the
// listeners of `EarnCoin` are told on the next frame step, at most once per instance: the
// network's notice only sets the two flags (this build's network delivers it on the main
// thread, inside a frame).
#include <functional>
#include <memory>

#include "engine/core/Cloning.h"
#include "engine/core/Engine.h"
#include "engine/platform/Ads.h"
#include "engine/ui/UIEvent.h"
#include "game/ads/IBaseAds.h"

namespace game {

using DelEarnCoin = std::function<void()>;

class Rewarded_Ads : public engine::Behaviour, public IBaseAds {
  QM_BEHAVIOUR(Rewarded_Ads)

 public:
  engine::UIEvent<> EarnCoin;
  bool testModu = false;
  bool hasEarnCoin = true;
  bool ChangeStatus = false;

  void RequestAds() override;
  // The network's notice that the viewer earned the reward; its amount and type are ignored.
  void HandleUserEarnedReward(engine::Ad& sender, const engine::AdReward& reward);

  void OnFrameStep() override;

  // How often a video was asked for.
  int requests = 0;
  engine::Ad* CurrentAd() const { return rewardedAd.get().get(); }

 private:
  engine::Routine ShowWhenLoaded();
  engine::NotCloned<std::shared_ptr<engine::Ad>> rewardedAd;
};

}  // namespace game
