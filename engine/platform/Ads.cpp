/*
 * Runs an ad through its load, show and finish cycle, and hands web links to an opener. Loading
 * only sets a due time on the network's clock, so readiness is worked out whenever it is asked.
 * Showing uses up the load and passes the ad to the presenter, whose later call to Finished ends
 * it.
 */
#include "engine/platform/Ads.h"

namespace engine {

void Ad::LoadAd(const AdRequest& /*request*/) {
  if (!network_ || !network_->Fill()) return;
  requested_ = true;
  loadsAt_ = network_->Now() + network_->loadSeconds;
}

bool Ad::IsLoaded() const { return requested_ && network_ && network_->Now() + 1e-9 >= loadsAt_; }

bool Ad::Show() {
  if (!IsLoaded() || showing_) return false;
  requested_ = false;
  showing_ = true;
  ++timesShown;
  if (network_->presenter_)
    network_->presenter_(*this);
  else
    network_->Finished(*this, true);
  return true;
}

std::shared_ptr<Ad> AdNetwork::Create(Ad::Kind kind, const std::string& unitId) {
  auto ad = std::make_shared<Ad>(kind, unitId);
  // Set only here; an ad without a network never loads.
  ad->network_ = this;
  // Ads of closed scenes are gone: their entries would keep their memory for the whole run.
  std::erase_if(created_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
  created_.push_back(ad);
  return ad;
}

void AdNetwork::Finished(Ad& ad, bool watchedToTheEnd) {
  if (!ad.showing_) return;
  ad.showing_ = false;
  if (watchedToTheEnd && ad.kind() == Ad::Kind::Rewarded) GrantReward(ad);
}

void AdNetwork::GrantReward(Ad& ad, const AdReward& reward) {
  // Iterates a copy, so a handler may register another without invalidating the loop.
  auto handlers = ad.rewardHandlers_;
  for (auto& h : handlers)
    if (h) h(ad, reward);
}

bool Links::Open(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  opened_.push_back(url);
  return opener_ ? opener_(url) : true;
}

}  // namespace engine
