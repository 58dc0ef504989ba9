/*
 * Shows a rating panel until an answer is stored. The stored integer is what decides: 0, also the
 * default when the key is absent, means unanswered, and another value means answered. ViewRank
 * reads it, while SetStarcount writes it, may open the store page and hides the panel.
 */
#include "game/ads/RankMenuController.h"

#include <string>

#include "engine/platform/Ads.h"
#include "engine/platform/Preferences.h"
#include "game/data/DefaultSettings.h"

namespace game {

namespace {

constexpr const char* kRankKey = "IsShowRankPanel";

std::string Trimmed(const std::string& s) {
  const char* blanks = " \t\r\n\f\v";
  size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(blanks);
  return s.substr(a, b - a + 1);
}

}  // namespace

void RankMenuController::OnCreate() {
  if (auto* panel = RankPanel.Get()) panel->SetActive(false);
}

void RankMenuController::ViewRank(int currentValue) {
  lastViewRank = currentValue;
  // The comparison is strict, so a value equal to the minimum still shows nothing.
  if (getRank() != 0 || currentValue <= DefaultSettings::RankViewMinumumValue) return;
  if (auto* panel = RankPanel.Get()) panel->SetActive(true);
}

void RankMenuController::SetStarcount(engine::GameObject& button) {
  std::string stars = Trimmed(button.name);
  // Stores 1 for whichever star was pressed, and does so before the store page is tried, so a
  // failed open still counts as answered.
  setRank(1);
  if (stars == "4" || stars == "5") GotoGooglePlay();
  if (auto* panel = RankPanel.Get()) panel->SetActive(false);
}

void RankMenuController::setRank(int rankcount) {
  auto& prefs = engine().Module<engine::Preferences>();
  prefs.SetInt(kRankKey, rankcount);
  prefs.Save();
}

int RankMenuController::getRank() { return engine().Module<engine::Preferences>().GetInt(kRankKey, 0); }

void RankMenuController::GotoGooglePlay() {
  std::string url(DefaultSettings::GooglePlayGameUrl);
  if (!engine().Module<engine::Links>().Open(url)) engine().log.Error("Cannot open the store page " + url);
}

}  // namespace game
