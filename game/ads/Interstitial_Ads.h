#pragma once
// The full-screen advertisement shown while a level's end sequence shows its loading screen.
// The ad is created and loaded on the first frame step, once per life of the behaviour; a
// request shows it 0.1 s later if it has loaded by then, and is not retried otherwise.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Cloning.h"
#include "engine/platform/Ads.h"
#include "game/ads/IBaseAds.h"

namespace game {

class Interstitial_Ads : public engine::Behaviour, public IBaseAds {
  QM_BEHAVIOUR(Interstitial_Ads)

 public:
  // Authored; nothing reads it.
  bool testModu = false;

  void RequestAds() override;
  void OnFrameStep() override;

  // How often an advertisement was asked for.
  int requests = 0;
  engine::Ad* CurrentAd() const { return interstitial.get().get(); }

 private:
  engine::Routine ShowWhenLoaded();
  engine::NotCloned<std::shared_ptr<engine::Ad>> interstitial;
};

}  // namespace game
