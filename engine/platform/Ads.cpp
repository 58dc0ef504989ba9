#include "engine/platform/Ads.h"

namespace engine {

void Ad::LoadAd(const AdRequest& /*request*/) {
  if (network_ && network_->Fill()) loaded_ = true;
}

bool Ad::Show() {
  if (!loaded_) return false;
  loaded_ = false;
  ++timesShown;
  return true;
}

std::shared_ptr<Ad> AdNetwork::Create(Ad::Kind kind, const std::string& unitId) {
  auto ad = std::make_shared<Ad>(kind, unitId);
  ad->network_ = this;
  created_.push_back(ad);
  return ad;
}

void AdNetwork::GrantReward(Ad& ad, const AdReward& reward) {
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
