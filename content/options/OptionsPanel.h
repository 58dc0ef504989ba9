#pragma once
// The options panel, for the main menu and the pause overlay: sliders for the music and
// sound-effect volumes and for the on-screen joystick's and buttons' transparencies (each with
// its label, its value and, for the transparencies, a preview), the fullscreen switch, the
// button to the list of the player's keys (KeyRebindList), and a close button. The panel
// starts hidden; the controller opens it:
//
//   content::OptionsPanel options = content::AddOptionsPanel(scene, canvas);
//   openButton.onClick.AddListener([c = engine::MakeRef(&options.controller)] {
//     if (auto* o = c.Get()) o->OpenOptionMenu();
//   });
//
// The scene needs a settings object whose audio comes from content::AuthorAudio, so that the
// volume sliders reach the game's mixer.
#include "engine/core/Engine.h"
#include "game/screens/OptionsController.h"

namespace content {

struct OptionsPanel {
  engine::GameObject& panel;  // shown while the options are open
  game::OptionsController& controller;
};

OptionsPanel AddOptionsPanel(engine::Scene& scene, engine::GameObject& canvas);

}  // namespace content
