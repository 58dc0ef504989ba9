#pragma once
// The ad units the game's advertisements are requested for (configuration of the advertising
// network account).
#include <string_view>

namespace game {

inline constexpr std::string_view kInterstitialAdUnit = "quillmark-interstitial";
inline constexpr std::string_view kRewardedAdUnit = "quillmark-rewarded";

}  // namespace game
