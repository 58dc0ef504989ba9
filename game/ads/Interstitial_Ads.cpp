/*
 * Keeps one ad in a shared pointer: the frame step fills it while it is empty, and each request
 * starts a routine that looks at it after a wait.
 */
#include "game/ads/Interstitial_Ads.h"

#include <string>

#include "game/data/DefaultSettings.h"

namespace game {

void Interstitial_Ads::OnFrameStep() {
  if (*interstitial) return;
  interstitial = engine().Module<engine::AdNetwork>().CreateInterstitial(std::string(DefaultSettings::InterstitialAdUnitId));
  (*interstitial)->LoadAd(engine::AdRequest{});
}

void Interstitial_Ads::RequestAds() {
  ++requests;
  StartRoutine(ShowWhenLoaded());
}

engine::Routine Interstitial_Ads::ShowWhenLoaded() {
  co_await engine::Wait{0.1f};
  if (auto& ad = *interstitial; ad && ad->IsLoaded()) ad->Show();
}

}  // namespace game
