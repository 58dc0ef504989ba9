#pragma once
// The advertising network the game's ads go through, and opening a link with the system.
//
// An ad is created for an ad unit, loaded with a request, asked whether it has loaded, and
// shown; a rewarded ad also reports when the viewer has earned its reward. The network is a
// platform service of the engine: engine.Module<engine::AdNetwork>(). No advertising company
// is wired into this build: the network is a local stand-in whose ads load `loadSeconds`
// after they are requested (real time) and are shown by the presenter the game installs (a
// full-screen panel with a countdown and a close button), which reports back through
// Finished. Without a presenter a shown ad finishes at once. `SetFill(false)` makes it a
// network with nothing to show.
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

class AdNetwork;

class Ad {
 public:
  enum class Kind { Interstitial, Rewarded };
  using RewardHandler = std::function<void(Ad& sender, const AdReward& reward)>;

  Ad(Kind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}
  Kind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  // A load was asked for and the ad has not been shown since (it may still be loading).
  bool IsRequested() const { return requested_; }
  // Shows the ad if it has loaded; a shown ad has to be loaded again before the next showing.
  // Returns whether it was shown.
  bool Show();
  // The handlers may be called on another thread by a real network: they must only set flags.
  void OnUserEarnedReward(RewardHandler handler) { rewardHandlers_.push_back(std::move(handler)); }
  bool Showing() const { return showing_; }

  int timesShown = 0;

 private:
  friend class AdNetwork;
  Kind kind_;
  std::string unitId_;
  bool requested_ = false;
  double loadsAt_ = 0.0;
  bool showing_ = false;
  AdNetwork* network_ = nullptr;
  std::vector<RewardHandler> rewardHandlers_;
};

class AdNetwork : public EngineModule {
 public:
  explicit AdNetwork(Engine& engine) : engine_(engine) {}

  std::shared_ptr<Ad> CreateInterstitial(const std::string& unitId) { return Create(Ad::Kind::Interstitial, unitId); }
  std::shared_ptr<Ad> CreateRewarded(const std::string& unitId) { return Create(Ad::Kind::Rewarded, unitId); }

  // Whether loads succeed (true: the stand-in always has an ad).
  void SetFill(bool fill) { fill_ = fill; }
  bool Fill() const { return fill_; }
  // Seconds of real time from a load request to a loaded ad.
  float loadSeconds = 1.0f;

  // Shows an ad on screen; it calls Finished(ad, watchedToTheEnd) when the viewer is done.
  using Presenter = std::function<void(Ad& ad)>;
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
  // The viewer closed the ad: a rewarded ad watched to the end grants its reward.
  void Finished(Ad& ad, bool watchedToTheEnd);
  // The viewer of a shown rewarded ad earned its reward: its handlers are told now.
  void GrantReward(Ad& ad, const AdReward& reward = {"coins", 1.0});

  // Every ad created so far that still exists, oldest first.
  const std::vector<std::weak_ptr<Ad>>& Created() const { return created_; }

 private:
  friend class Ad;
  std::shared_ptr<Ad> Create(Ad::Kind kind, const std::string& unitId);
  double Now() const { return engine_.time.unscaledTime; }
  Engine& engine_;
  bool fill_ = true;
  Presenter presenter_;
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
