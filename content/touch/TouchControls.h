#pragma once
// The touch-only controls of a level, added to the HUD by AddPlayerHud:
//
//   content::TouchControls touch = content::AddTouchControls(scene);
//   content::AddTouchPress(slotButton, "buttonWest", &slotImage);   // an attack slot
//
// The canvas "Touch Controls" (over the HUD, under the pause overlay) holds the joystick
// ("Joystick": its zone, base and knob, with the JoystickButtonController), the jump button
// ("Jump Button", the gamepad's south button) and the interact button ("Interact Button", the
// north button), each with a JumpButtonController for the button transparency, all under the
// group that TouchControlsSwitch shows while the player plays by touch. The attack slots and
// the dash are HUD buttons of their own; AddTouchPress makes them press their controls.
#include <string>

#include "content/touch/TouchButton.h"
#include "content/touch/TouchStick.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"

namespace content {

struct TouchControls {
  engine::GameObject* canvas = nullptr;
  TouchStick* stick = nullptr;
  TouchButton* jump = nullptr;
  TouchButton* interact = nullptr;
};

TouchControls AddTouchControls(engine::Scene& scene);

// Makes an always-shown HUD button press `control` of the on-screen gamepad while held;
// `face` darkens meanwhile.
TouchButton& AddTouchPress(engine::GameObject& button, const std::string& control, engine::UIImage* face);

// A round picture for the controls: a filled disc, or a ring `ring` pixels wide, white (tinted
// by the image's colour), `diameter` pixels across; drawn at twice its size like the sprites.
std::shared_ptr<engine::Sprite> TouchDisc(int diameter, int ring = 0);

}  // namespace content
