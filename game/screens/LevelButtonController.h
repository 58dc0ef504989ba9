#pragma once
// One button of the level select: the look of a completed, the next or a locked level, the
// level's number and saved score, and the marks of the skills its level unlocks.
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIText.h"
#include "game/data/DefaultSettings.h"
#include "game/data/Records.h"

namespace game {

class LevelButtonController : public engine::Behaviour {
  QM_BEHAVIOUR(LevelButtonController)

 public:
  // The saved record of the button's level, or none.
  std::optional<GameLevel> ThisGameLevel;
  // Authored: every one shows the level number.
  std::vector<engine::Ref<engine::UIText>> TxtLeves;
  engine::Ref<engine::GameObject> LockObj;
  // A completed level's look; its first child carries the graphic that shows presses.
  engine::Ref<engine::GameObject> OldObj;
  // The next level's look; its first child carries the graphic that shows presses.
  engine::Ref<engine::GameObject> CurrentObj;
  engine::Ref<engine::GameObject> Star1, Star2, Star3;
  engine::Ref<engine::UIText> TextScore;
  // The skill marks: each row's Object is shown when its skill unlocks at this level.
  std::vector<LevelUnlockSkilMap> levelUnlockSkilMaps;

  // Show exactly one of the three looks.
  void Lock();
  void Old();
  void Current();
  engine::UIGraphic* GetOldTarget() const;
  engine::UIGraphic* GetCurrentTarget() const;
  void SetScore(int score);
  // The first `count` stars (0 to 3; outside that range held to it) drawn filled, the rest
  // empty: a dark shape of the same star.
  void SetStars(int count);
  static constexpr engine::Color kFilledStar = engine::Color{1, 1, 1, 1};
  static constexpr engine::Color kEmptyStar = engine::Color{0.10f, 0.11f, 0.17f, 0.85f};
  // The skill marks of the level and its number on every level text.
  void SetLevelsData(int levelnumber);

  void VisitRefs(engine::RefVisitor& v) override {
    v(TxtLeves);
    v(LockObj, OldObj, CurrentObj, Star1, Star2, Star3, TextScore);
    v.Each(levelUnlockSkilMaps, &LevelUnlockSkilMap::Object);
  }

 private:
  void ShowOnly(const engine::Ref<engine::GameObject>& shown);
};

}  // namespace game
