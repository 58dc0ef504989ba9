#pragma once
// The rewarded video of the main menu: once a viewer has earned the reward, the listeners of
// `EarnCoin` are told on the next frame step, at most once per instance. This build has no
// advertising network, so a request shows nothing and no reward arrives.
#include <functional>

#include "engine/core/Object.h"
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

  void RequestAds() override { ++requests; }
  // The network's notice that the viewer earned the reward.
  void HandleUserEarnedReward();

  void OnFrameStep() override;

  int requests = 0;
};

}  // namespace game
