#include "game/data/UIButtonController.h"

#include "engine/core/Engine.h"
#include "game/data/Enums.h"

namespace game {

namespace {

// Time scale back to 1 first: this also resumes a paused level.
void OpenScene(EnumScene scene) {
  // The navigation calls are class-wide and take no object: they act on the running engine.
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  e->SetTimeScale(1);
  e->LoadScene(static_cast<int>(scene));
}

}  // namespace

void UIButtonController::GOMenuScreen() { OpenScene(EnumScene::MENU); }
void UIButtonController::GOGameScreen() { OpenScene(EnumScene::LOADING); }
void UIButtonController::GOLevelScreen() { OpenScene(EnumScene::LEVEL); }
void UIButtonController::GOEndingScreen() { OpenScene(EnumScene::ENDING); }

void UIButtonController::GoMenuScreen() { GOMenuScreen(); }
void UIButtonController::GoGameScreen() { GOGameScreen(); }
void UIButtonController::GoLevelScreen() { GOLevelScreen(); }

}  // namespace game
