/*
 * Prepares the audio source in two stages: creation turns off its automatic start, and the first
 * frame assigns clip and mixer group, then hooks the button. A missing source or button ends the
 * set-up early.
 */
#include "game/screens/ButtonSoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/UIButton.h"
#include "game/data/DefaultSettings.h"

namespace game {

void ButtonSoundController::OnCreate() {
  if (auto* source = GetBehaviour<engine::AudioSource>()) source->playOnAwake = false;
}

void ButtonSoundController::OnFirstFrame() {
  auto* source = GetBehaviour<engine::AudioSource>();
  if (!source) return;
  source->clip = DefaultSettings::ButtonClickSoundEffect;
  source->outputAudioMixerGroup = DefaultSettings::Effect;
  auto* button = GetBehaviour<engine::UIButton>();
  if (!button) return;
  // The listener holds the source weakly: the button may outlive it.
  std::weak_ptr<engine::Behaviour> weak = source->weak_from_this();
  button->onClick.AddListener([weak] {
    auto held = weak.lock();
    auto* s = static_cast<engine::AudioSource*>(held.get());
    // The lock keeps the source in memory during the call, while IsRemoved catches one already
    // removed but still held.
    if (s && !s->IsRemoved()) s->PlayOneShot(s->clip);
  });
}

}  // namespace game
