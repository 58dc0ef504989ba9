#pragma once
// The level select: buttons for the levels on pages of ten. Completed levels (a saved record)
// and the next level to play start that level; later ones are locked. The buttons reach from
// 11 to 20 levels past the next one, never past level 100; half a second after the screen
// opens it turns to the page of the next level.
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollSnap.h"
#include "game/screens/LevelButtonController.h"

namespace game {

class LevelController : public engine::Behaviour {
  QM_BEHAVIOUR(LevelController)

 public:
  // The highest level number a button is made for.
  static constexpr int kLastLevel = 100;
  static constexpr int kLevelsPerPage = 10;

  // Authored.
  engine::Template levelButton;  // carries a LevelButtonController
  engine::Template LevelPage;    // one page of the scroll container
  engine::Ref<engine::GameObject> content;  // the scroll container's content, parent of the pages
  engine::Ref<engine::UIScrollSnap> scrollSnap;
  // The page being filled.
  engine::Ref<engine::GameObject> LevelPageClone;
  // The next level to play.
  int CurrentLevel = 1;
  // Authored, not used.
  engine::Ref<engine::UIImage> bgImage;
  // Number of the page being filled.
  int currentPage = -1;

  // Starts the level: the click action of playable buttons.
  void GoGame(int LevelNumber);

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(content, scrollSnap, LevelPageClone, bgImage); }

 private:
  void MakePlayable(engine::GameObject& button, int level, engine::UIGraphic* graphic);
  engine::Routine ShowCurrentPage();
};

}  // namespace game
