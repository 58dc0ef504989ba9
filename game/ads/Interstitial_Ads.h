#pragma once
// The full-screen advertisement shown while a level's end sequence shows its loading screen.
// This build has no advertising network: a request shows nothing and is counted, so that the
// end sequence can be checked.
#include "engine/core/Object.h"
#include "game/ads/IBaseAds.h"

namespace game {

class Interstitial_Ads : public engine::Behaviour, public IBaseAds {
  QM_BEHAVIOUR(Interstitial_Ads)

 public:
  // Authored; nothing reads it.
  bool testModu = false;

  void RequestAds() override { ++requests; }

  // How often an advertisement was asked for.
  int requests = 0;
};

}  // namespace game
