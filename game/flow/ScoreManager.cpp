/*
 * Keeps three copies of the total score in step: the stored player record, the cached
 * GameManager::UserInfo and the static Score that the text shows. Reads fall back from the record
 * to the cache; earnings are written to the record first, then to the other two.
 */
#include "game/flow/ScoreManager.h"

#include <limits>
#include <string>

#include "game/data/GameManager.h"
#include "game/data/UserInfoService.h"

namespace game {

int64_t ScoreManager::GetDB() {
  UserInfoService service(&engine());
  std::optional<UserInfo> user = service.Get(0);
  return user ? user->TotalScore : 0;
}

int64_t ScoreManager::ReadScoreatDB() {
  // A score that cannot be read (another program holds the save) is the one last read, or a
  // dash: never a 0 taken for the save.
  std::optional<UserInfo> user = UserInfoService(&engine()).Get(0);
  if (!user && GameManager::UserInfo) user = GameManager::UserInfo;
  if (!user) {
    if (engine::UIText* text = ScoreText.Get()) text->text = "-";
    return Score;
  }
  Score = user->TotalScore;
  WriteTexts();
  return Score;
}

bool ScoreManager::SetEarnScore(int64_t earnScore) {
  UserInfoService service(&engine());
  std::optional<UserInfo> user = service.Get(0);
  if (!user) return false;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t total = user->TotalScore;
  // The limit is tested before adding because signed overflow is undefined. With total at kMax - 5
  // and 10 earned, total exceeds kMax - 10, so it becomes kMax.
  if (earnScore > 0 && total > kMax - earnScore) total = kMax;
  else if (earnScore < 0 && total < kMin - earnScore) total = kMin;
  else total += earnScore;
  user->TotalScore = total;
  service.Update(*user);
  // Keeps the cache current, since ReadScoreatDB falls back to it when the record cannot be read.
  if (GameManager::UserInfo) GameManager::UserInfo->TotalScore = total;
  Score = total;
  WriteTexts();
  return true;
}

void ScoreManager::WriteTexts() {
  if (engine::UIText* text = ScoreText.Get()) text->text = std::to_string(Score);
}

void ScoreManager::OnFirstFrame() { Score = 0; }

}  // namespace game
