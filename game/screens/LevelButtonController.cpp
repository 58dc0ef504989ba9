/*
 * Switches a level-select button between its three looks and fills in its score, stars, number and
 * skill marks. Each reference is resolved when it is used and passed over when empty, so a button
 * with parts left unassigned still shows the others.
 */
#include "game/screens/LevelButtonController.h"

#include <algorithm>
#include <string>

#include "engine/ui/UIImage.h"

namespace game {

namespace {

engine::UIGraphic* FirstChildGraphic(const engine::Ref<engine::GameObject>& look) {
  engine::GameObject* g = look.Get();
  if (!g || g->transform().ChildCount() == 0) return nullptr;
  return g->transform().GetChild(0)->gameObject().GetBehaviour<engine::UIGraphic>();
}

}  // namespace

// Compares addresses, not the objects referred to: `shown` must be one of the three members
// itself, since a copy would match none of them and hide every look.
void LevelButtonController::ShowOnly(const engine::Ref<engine::GameObject>& shown) {
  for (const engine::Ref<engine::GameObject>* look : {&LockObj, &OldObj, &CurrentObj})
    if (engine::GameObject* g = look->Get()) g->SetActive(look == &shown);
}

void LevelButtonController::Lock() { ShowOnly(LockObj); }
void LevelButtonController::Old() { ShowOnly(OldObj); }
void LevelButtonController::Current() { ShowOnly(CurrentObj); }

engine::UIGraphic* LevelButtonController::GetOldTarget() const { return FirstChildGraphic(OldObj); }
engine::UIGraphic* LevelButtonController::GetCurrentTarget() const { return FirstChildGraphic(CurrentObj); }

void LevelButtonController::SetScore(int score) {
  if (engine::UIText* t = TextScore.Get()) t->text = std::to_string(score);
}

void LevelButtonController::SetStars(int count) {
  // A count of 5 is held to 3 and fills every star; -1 becomes 0 and fills none.
  const int filled = std::clamp(count, 0, 3);
  const engine::Ref<engine::GameObject>* stars[] = {&Star1, &Star2, &Star3};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* star = stars[i]->Get();
    engine::UIImage* image = star ? star->GetBehaviour<engine::UIImage>() : nullptr;
    if (image) image->color = i < filled ? kFilledStar : kEmptyStar;
  }
}

void LevelButtonController::SetLevelsData(int levelnumber) {
  for (const LevelUnlockSkilMap& mark : levelUnlockSkilMaps) {
    int skil = static_cast<int>(mark.Skil);
    if (skil < 1 || skil > 6 || !DefaultSettings::levelUnlockSkilMaps) continue;
    for (const LevelUnlockSkilMap& unlock : *DefaultSettings::levelUnlockSkilMaps) {
      if (unlock.Skil != mark.Skil) continue;
      // The first table row with this skill decides, whether or not its level matches, so later
      // rows for the same skill have no effect. A mark is switched on here but not off again.
      if (unlock.LevelNumber == levelnumber)
        if (engine::GameObject* g = mark.Object.Get()) g->SetActive(true);
      break;
    }
  }
  for (const engine::Ref<engine::UIText>& t : TxtLeves)
    if (engine::UIText* text = t.Get()) text->text = std::to_string(levelnumber);
}

}  // namespace game
