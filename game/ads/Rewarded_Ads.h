#pragma once
// The rewarded video of the main menu. The ad is created and loaded on the first frame step;
// a request shows it 0.5 s later if it has loaded. Once the viewer has earned the reward, the
// listeners of `EarnCoin` are told on the next frame step, once per showing: the network's
// notice only sets the two flags, which are safe to set from another thread. After a showing
// the next ad is loaded (a network with nothing to offer is asked again every few seconds),
// and its showing offers the reward again.
#include <atomic>
#include <functional>
#include <memory>

#include "engine/core/Cloning.h"
#include "engine/core/Engine.h"
#include "engine/platform/Ads.h"
#include "engine/ui/UIEvent.h"
#include "game/ads/IBaseAds.h"

namespace game {

using DelEarnCoin = std::function<void()>;

// A flag that one thread may set while another reads it; it copies its value with a template.
class SharedFlag {
 public:
  SharedFlag(bool value = false) : value_(value) {}
  SharedFlag(const SharedFlag& other) : value_(other.value_.load()) {}
  SharedFlag& operator=(bool value) {
    value_.store(value);
    return *this;
  }
  operator bool() const { return value_.load(); }
  // Sets the value and returns the one it had, in one step.
  bool Exchange(bool value) { return value_.exchange(value); }

 private:
  std::atomic<bool> value_;
};

class Rewarded_Ads : public engine::Behaviour, public IBaseAds {
  QM_BEHAVIOUR(Rewarded_Ads)

 public:
  engine::UIEvent<> EarnCoin;
  bool testModu = false;
  SharedFlag hasEarnCoin = true;
  SharedFlag ChangeStatus = false;

  void RequestAds() override;
  // The network's notice that the viewer earned the reward; its amount and type are ignored.
  void HandleUserEarnedReward(engine::Ad& sender, const engine::AdReward& reward);

  void OnFrameStep() override;

  // A video can be shown now: loaded and not on screen.
  bool IsReady() const;
  // Seconds between two loads asked of a network that had nothing to offer.
  static constexpr double kReloadSeconds = 5.0;

  // How often a video was asked for.
  int requests = 0;
  engine::Ad* CurrentAd() const { return rewardedAd.get().get(); }

 private:
  engine::Routine ShowWhenLoaded();
  engine::NotCloned<std::shared_ptr<engine::Ad>> rewardedAd;
  double nextLoadAt_ = 0.0;
};

}  // namespace game
