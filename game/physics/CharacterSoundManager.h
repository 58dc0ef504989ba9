#pragma once
// The character's own sounds: the jump and the cry when hurt.
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace game {

class CharacterSoundManager : public engine::Behaviour {
  QM_BEHAVIOUR(CharacterSoundManager)
 public:
  // Authored.
  engine::AudioClipPtr jumpSound;
  engine::AudioClipPtr hurtSound;
  // The audio source on the same object, taken on creation.
  engine::Ref<engine::AudioSource> source;

  void OnCreate() override;
  void VisitRefs(engine::RefVisitor& v) override { v(source); }
  // Plays the jump sound once on the source; `volume` is not applied (the source's own
  // volume and group decide how loud it is).
  void PlayJumpSound(float volume);
  // Plays the hurt sound once on the source.
  void PlayHurtSound();
};

}  // namespace game
