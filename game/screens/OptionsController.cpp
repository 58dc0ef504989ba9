/*
 * Ties four option sliders to the stored preferences and the live settings. The first frame stores
 * any missing defaults and then sets the sliders from the store; after that the change operations
 * carry values the other way, from slider to live setting to store. The volume entries are keyed
 * by the names of the mixer groups in DefaultSettings, so those groups must be set before the
 * first frame, and a volume without its group is passed over.
 */
#include "game/screens/OptionsController.h"

#include "engine/audio/AudioClip.h"
#include "engine/platform/Preferences.h"
#include "game/data/DefaultSettings.h"

namespace game {

namespace {

// The preference key and mixer parameter of a group: its name; empty without the group.
std::string KeyOf(const std::shared_ptr<engine::AudioMixerGroup>& group) { return group ? group->Name() : std::string(); }

// Without a mixer the level is not applied, yet the callers still store it, so the choice is kept.
void SetVolume(const std::shared_ptr<engine::AudioMixerGroup>& group, float decibels) {
  if (DefaultSettings::AudioMixer && group) DefaultSettings::AudioMixer->SetFloat(group->Name(), decibels);
}

}  // namespace

void OptionsController::VisitRefs(engine::RefVisitor& v) {
  v(SliderChangeSoundLevel, SliderChangeMusicLevel, SliderGameButtonAlpha, SliderGameJoystickAlpha, OptionMenuPanel,
    GameButtonAlphaTestImg, GameJoystickAlphaTestImg);
}

void OptionsController::OnFirstFrame() {
  auto& prefs = engine().Module<engine::Preferences>();
  // The defaults of a first start are stored together: one replace of the file.
  bool added = false;
  // Each default is written only when its key is absent, so a value the player chose earlier is
  // left alone.
  if (!prefs.HasKey(kGameJoystickAlphaKey)) {
    prefs.SetFloat(kGameJoystickAlphaKey, kDefaultAlpha);
    added = true;
  }
  if (!prefs.HasKey(kGameButtonAlphaKey)) {
    prefs.SetFloat(kGameButtonAlphaKey, kDefaultAlpha);
    added = true;
  }
  const std::string effectKey = KeyOf(DefaultSettings::Effect);
  const std::string musicKey = KeyOf(DefaultSettings::Music);
  // The music key goes with the effect key: one is judged by the other.
  if (!effectKey.empty() && !prefs.HasKey(effectKey)) {
    prefs.SetFloat(effectKey, kDefaultSoundLevel);
    if (!musicKey.empty()) prefs.SetFloat(musicKey, kDefaultMusicLevel);
    added = true;
  }
  if (added) prefs.Save();
  // A slider whose value changes notifies, and its change operation applies the value.
  if (engine::UISlider* s = SliderChangeMusicLevel.Get(); s && !musicKey.empty()) s->SetValue(prefs.GetFloat(musicKey));
  if (engine::UISlider* s = SliderChangeSoundLevel.Get(); s && !effectKey.empty()) s->SetValue(prefs.GetFloat(effectKey));
  // Reads the store just filled above, which is why the defaults come first: on a first start the
  // slider receives kDefaultAlpha.
  if (engine::UISlider* s = SliderGameJoystickAlpha.Get()) s->SetValue(prefs.GetFloat(kGameJoystickAlphaKey));
  if (engine::UISlider* s = SliderGameButtonAlpha.Get()) s->SetValue(prefs.GetFloat(kGameButtonAlphaKey));
  CloseOptionMenu();
}

void OptionsController::OpenOptionMenu() {
  if (engine::GameObject* panel = OptionMenuPanel.Get()) panel->SetActive(true);
}

// There is nothing to save on closing, because each change operation has already saved its own
// value.
void OptionsController::CloseOptionMenu() {
  if (engine::GameObject* panel = OptionMenuPanel.Get()) panel->SetActive(false);
}

// Takes no argument and reads the slider, so the slider must hold its new value before this is
// called. Without the slider nothing changes; without the preview image the setting is still
// applied and stored.
void OptionsController::ChangeGameJoystickAlpha() {
  engine::UISlider* slider = SliderGameJoystickAlpha.Get();
  if (!slider) return;
  float value = slider->Value();
  if (engine::UIImage* preview = GameJoystickAlphaTestImg.Get()) preview->color.a = value;
  DefaultSettings::GameJoystickAlpha = value;
  auto& prefs = engine().Module<engine::Preferences>();
  prefs.SetFloat(kGameJoystickAlphaKey, value);
  prefs.Save();
}

// Follows the same path as the joystick's opacity but under its own key, so the two can differ.
void OptionsController::ChangeGameButtonAlpha() {
  engine::UISlider* slider = SliderGameButtonAlpha.Get();
  if (!slider) return;
  float value = slider->Value();
  if (engine::UIImage* preview = GameButtonAlphaTestImg.Get()) preview->color.a = value;
  DefaultSettings::GameButtonAlpha = value;
  auto& prefs = engine().Module<engine::Preferences>();
  prefs.SetFloat(kGameButtonAlphaKey, value);
  prefs.Save();
}

// The slider's value goes to the mixer as decibels with no conversion, so the slider's authored
// range must itself be in decibels.
void OptionsController::ChangeSoundLevel() {
  engine::UISlider* slider = SliderChangeSoundLevel.Get();
  const std::string key = KeyOf(DefaultSettings::Effect);
  if (!slider || key.empty()) return;
  SetVolume(DefaultSettings::Effect, slider->Value());
  auto& prefs = engine().Module<engine::Preferences>();
  prefs.SetFloat(key, slider->Value());
  prefs.Save();
}

void OptionsController::ChangeMusicLevel() {
  engine::UISlider* slider = SliderChangeMusicLevel.Get();
  const std::string key = KeyOf(DefaultSettings::Music);
  // An empty key means there is no music group, and so neither a mixer parameter to set nor a name
  // to store the level under.
  if (!slider || key.empty()) return;
  SetVolume(DefaultSettings::Music, slider->Value());
  auto& prefs = engine().Module<engine::Preferences>();
  prefs.SetFloat(key, slider->Value());
  prefs.Save();
}

}  // namespace game
