// The ending: reached from the results of the last level. A few words, the credits (what the
// game is made with and what made its pictures and sounds), and the way back to the menu.
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "content/menus/MenuLook.h"
#include "content/menus/Menus.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBackHandler.h"
#include "engine/ui/UICanvas.h"
#include "game/data/DefaultSettings.h"
#include "game/data/UIButtonController.h"

namespace content::menus {

const std::vector<std::string>& Credits() {
  static const std::vector<std::string> lines = {
      "SDL2, SDL2_image, SDL2_mixer, SDL2_ttf - zlib licence",
      "Box2D - MIT licence",
      "SQLite - public domain",
      "nlohmann-json - MIT licence",
      "CLI11 - BSD 3-clause licence",
      "DejaVu Sans - Bitstream Vera and Arev font licences",
      "Pictures drawn in code by qm_spritegen, the game's sprite maker",
      "Sounds and music synthesised by qm_soundgen, the game's sound maker",
      "Levels laid out by qm_mapgen from the room book",
  };
  return lines;
}

void BuildEnding(engine::Scene& scene) {
  scene.CreateObject("Settings").AddBehaviourWith<game::DefaultSettings>(
      [&](game::DefaultSettings& s) { AuthorAudio(scene.engine(), s); });
  engine::GameObject& canvas = AddMenuScreen(scene);
  MakeObject make = InScene(scene);
  Label(make, &canvas, "Title", "The end", {0, 146}, {300, 32}, 24, kHighlight);
  Label(make, &canvas, "Words", "Every captive of the hundred levels is free. Thank you for playing!", {0, 120},
        {600, 16}, 12);
  engine::GameObject& panel = Panel(make, &canvas, "Credits", {0, -6}, {520, 220}).gameObject();
  Label(make, &panel, "Credits Title", "Made with", {0, 94}, {300, 18}, 16, kHighlight);
  const std::vector<std::string>& lines = Credits();
  for (size_t i = 0; i < lines.size(); ++i)
    Label(make, &panel, "Credit " + std::to_string(i + 1), lines[i], {0, 70 - static_cast<float>(i) * 19.0f},
          {500, 16}, 12, i < 6 ? kText : kMuted);
  engine::UIButton& menu = Button(make, &canvas, "Menu Button", "Menu", {0, -146}, {132, 32}, kHighlight, kInk);
  menu.firstSelected = true;
  menu.onClick.AddListener([] { game::UIButtonController::GOMenuScreen(); });
  // Back (Escape, gamepad east) goes to the menu as well.
  canvas.AddBehaviour<engine::UIBackHandler>().onBack.AddListener([] { game::UIButtonController::GOMenuScreen(); });
}

}  // namespace content::menus
