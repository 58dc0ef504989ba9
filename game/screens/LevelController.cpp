#include "game/screens/LevelController.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/ui/UIButton.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameLevelService.h"
#include "game/flow/LevelRunSetUp.h"
#include "game/data/GameManager.h"
#include "game/data/UIButtonController.h"

namespace game {

void LevelController::OnFirstFrame() {
  GameLevelService service(&engine());
  GameLevel filter;
  filter.GameTypeId = EnumGameType::Standart;
  // One read for the whole screen: nothing writes level records while it is built.
  std::vector<GameLevel> levels;
  for (const GameLevel& level : service.List(filter)) levels.push_back(level);

  for (const GameLevel& level : levels)
    if (level.Level < 1 || level.Level > kLastLevel)
      engine().log.Warning("The saved level record " + std::to_string(level.Id) + " holds level " +
                           std::to_string(level.Level) + ", outside 1 to " + std::to_string(kLastLevel) +
                           "; it is kept as stored");

  if (!levels.empty()) {
    int max = levels.front().Level;
    for (const GameLevel& level : levels) max = std::max(max, level.Level);
    CurrentLevel = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(max) + 1, INT_MAX));
    DefaultSettings::MaxLevel = max;
  }
  const int count = std::clamp(CurrentLevel / kLevelsPerPage * kLevelsPerPage + 20, 0, kLastLevel);

  for (int i = 1; i <= count; ++i) {
    if (!levelButton) break;
    engine::GameObject& button = engine().Spawn(levelButton, engine::Vec2{0, 0}, 0.0f);
    LevelButtonController* controller = button.GetBehaviour<LevelButtonController>();
    if ((i - 1) % kLevelsPerPage == 0) {
      ++currentPage;
      if (LevelPage) {
        engine::GameObject& page = engine().Spawn(LevelPage, engine::Vec2{0, 0}, 0.0f);
        if (engine::GameObject* parent = content.Get()) page.transform().SetParent(&parent->transform(), false);
        page.transform().SetLocalScale({1, 1});
        LevelPageClone = page.SelfRef();
      }
    }
    if (controller) {
      auto record = std::find_if(levels.begin(), levels.end(), [i](const GameLevel& l) { return l.Level == i; });
      controller->ThisGameLevel =
          record != levels.end() ? std::optional<GameLevel>(*record) : std::optional<GameLevel>();
      if (record != levels.end()) {
        MakePlayable(button, i, controller->GetOldTarget());
        controller->Old();
        controller->SetScore(record->LastScore);
        // The best rating the level was ever won with: the largest StarCount of its rows.
        int stars = 0;
        for (const GameLevel& l : levels)
          if (l.Level == i) stars = std::max(stars, l.StarCount);
        controller->SetStars(stars);
      } else if (i == CurrentLevel) {
        MakePlayable(button, CurrentLevel, controller->GetCurrentTarget());
        // Keys and the gamepad start on the level to play next.
        if (auto* click = button.GetBehaviour<engine::UIButton>()) click->firstSelected = true;
        controller->Current();
      } else {
        // A locked level gets no click action. The log stays on: later errors must still be seen.
        controller->Lock();
      }
    }
    if (engine::GameObject* page = LevelPageClone.Get()) button.transform().SetParent(&page->transform(), false);
    button.transform().SetLocalScale({1, 1});
    if (controller) controller->SetLevelsData(i);
  }

  StartRoutine(ShowCurrentPage());
}

void LevelController::MakePlayable(engine::GameObject& button, int level, engine::UIGraphic* graphic) {
  auto& click = button.AddBehaviourWith<engine::UIButton>(
      [&](engine::UIButton& b) { b.targetGraphic = engine::MakeRef(graphic); });
  engine::Ref<LevelController> self = engine::MakeRef(this);
  click.onClick.AddListener([self, level] {
    if (LevelController* controller = self.Get()) controller->GoGame(level);
  });
}

engine::Routine LevelController::ShowCurrentPage() {
  co_await engine::Wait{0.5f};
  // The page of the next level; one past the last page is left to the control's own bounds.
  if (engine::UIScrollSnap* snap = scrollSnap.Get()) snap->MoveToPage((CurrentLevel - 1) / kLevelsPerPage);
}

void LevelController::GoGame(int LevelNumber) {
  GameLevelService service(&engine());
  GameManager::GameLevel = service.GetLevel(EnumGameType::Standart, LevelNumber);
  // The run reads the save's skills, powers and control transparencies as it does from any
  // other way into a level.
  PrepareLevelRun(engine());
  if (GameManager::GameLevel->GameTypeId == EnumGameType::Standart)
    GameManager::SceneId = static_cast<int>(EnumScene::STANDART);
  UIButtonController::GOGameScreen();
}

}  // namespace game
