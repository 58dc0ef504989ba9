#pragma once
// Scene navigation: resume normal time and open the menu, the level select or the loading
// screen in place of every open scene. The class-wide operations are called from code; the
// per-button ones are for binding to buttons in content and only call their twins.
#include "engine/core/Object.h"

namespace game {

class UIButtonController : public engine::Behaviour {
  QM_BEHAVIOUR(UIButtonController)

 public:
  static void GOMenuScreen();   // scene 0
  static void GOGameScreen();   // scene 3, the loading screen
  static void GOLevelScreen();  // scene 1
  static void GOEndingScreen();  // scene 4, after the last level

  void GoMenuScreen();
  void GoGameScreen();
  void GoLevelScreen();
};

}  // namespace game
