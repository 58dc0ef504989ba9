#pragma once
// The advertising network the game's ads go through, and opening a link with the system.
//
// An ad is created for an ad unit, loaded with a request, asked whether it has loaded, and
// shown; a rewarded ad also reports when the viewer has earned its reward. The network is a
// platform service of the engine: engine.Module<engine::AdNetwork>(). This build ships no
// advertising network, so by default nothing ever loads and nothing is shown. Tests and
// tools install one that fills ads at once and reports rewards when asked (`SetFill`,
// `GrantReward`).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

struct AdRequest {};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

class Ad {
 public:
  enum class Kind { Interstitial, Rewarded };
  using RewardHandler = std::function<void(Ad& sender, const AdReward& reward)>;

  Ad(Kind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}
  Kind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  // Shows the ad if it has loaded; a shown ad has to be loaded again before the next showing.
  // Returns whether it was shown.
  bool Show();
  void OnUserEarnedReward(RewardHandler handler) { rewardHandlers_.push_back(std::move(handler)); }

  int timesShown = 0;

 private:
  friend class AdNetwork;
  Kind kind_;
  std::string unitId_;
  bool loaded_ = false;
  class AdNetwork* network_ = nullptr;
  std::vector<RewardHandler> rewardHandlers_;
};

class AdNetwork : public EngineModule {
 public:
  explicit AdNetwork(Engine&) {}

  std::shared_ptr<Ad> CreateInterstitial(const std::string& unitId) { return Create(Ad::Kind::Interstitial, unitId); }
  std::shared_ptr<Ad> CreateRewarded(const std::string& unitId) { return Create(Ad::Kind::Rewarded, unitId); }

  // Whether loads succeed (false: no network, the default).
  void SetFill(bool fill) { fill_ = fill; }
  bool Fill() const { return fill_; }
  // The viewer of a shown rewarded ad earned its reward: its handlers are told now (a real
  // network may call this from another thread; the game's handlers only set flags).
  void GrantReward(Ad& ad, const AdReward& reward = {"coins", 1.0});

  // Every ad created so far, oldest first.
  const std::vector<std::weak_ptr<Ad>>& Created() const { return created_; }

 private:
  friend class Ad;
  std::shared_ptr<Ad> Create(Ad::Kind kind, const std::string& unitId);
  bool fill_ = false;
  std::vector<std::weak_ptr<Ad>> created_;
};

// Opens a link (a web address) with the system's browser. Headless and in tests it only
// records the link; the SDL backend opens it for real.
class Links : public EngineModule {
 public:
  explicit Links(Engine&) {}
  using Opener = std::function<bool(const std::string& url)>;
  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  // Only web links (http and https) are opened; anything else is refused and logged by the caller.
  bool Open(const std::string& url);
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  Opener opener_;
  std::vector<std::string> opened_;
};

}  // namespace engine
