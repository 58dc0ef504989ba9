/*
 * Picks the caption whenever the object is enabled, from the current level and LastLevel(); with
 * no current level it is "Next level".
 */
#include "game/flow/NextLevelCaption.h"

#include "game/data/GameManager.h"
#include "game/flow/LevelRunSetUp.h"

namespace game {

void NextLevelCaption::OnEnable() {
  const bool last = GameManager::GameLevel && GameManager::GameLevel->Level >= LastLevel();
  if (engine::UIText* t = caption.Get()) t->text = last ? kEndCaption : kNextCaption;
}

}  // namespace game
