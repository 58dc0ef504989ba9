#pragma once
// The options panel: sound-effect and music volumes (decibels, through the mixer's exposed
// parameters named like its Effect and Music groups) and the transparencies of the on-screen
// joystick and buttons. Every change applies at once and is saved in the preference store.
#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"

namespace game {

class OptionsController : public engine::Behaviour {
  QM_BEHAVIOUR(OptionsController)
 public:
  static constexpr const char* kGameJoystickAlphaKey = "GameJoystickAlpha";
  static constexpr const char* kGameButtonAlphaKey = "GameButtonAlpha";
  static constexpr float kDefaultAlpha = 0.8f;
  static constexpr float kDefaultSoundLevel = -30.0f;
  static constexpr float kDefaultMusicLevel = -45.0f;

  // Authored.
  engine::Ref<engine::UISlider> SliderChangeSoundLevel;
  engine::Ref<engine::UISlider> SliderChangeMusicLevel;
  engine::Ref<engine::UISlider> SliderGameButtonAlpha;
  engine::Ref<engine::UISlider> SliderGameJoystickAlpha;
  engine::Ref<engine::GameObject> OptionMenuPanel;
  engine::Ref<engine::UIImage> GameButtonAlphaTestImg;
  engine::Ref<engine::UIImage> GameJoystickAlphaTestImg;

  void OpenOptionMenu();
  void CloseOptionMenu();
  // Each applies its slider's value and saves it.
  void ChangeGameJoystickAlpha();
  void ChangeGameButtonAlpha();
  void ChangeSoundLevel();
  void ChangeMusicLevel();

  // Creates the missing keys with their defaults, loads the sliders from the store (their
  // notifications apply what differs from the authored values) and hides the panel.
  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override;
};

}  // namespace game
