#include "game/physics/CharacterSoundManager.h"

namespace game {

void CharacterSoundManager::OnCreate() { source = engine::MakeRef(GetBehaviour<engine::AudioSource>()); }

void CharacterSoundManager::PlayJumpSound(float /*volume*/) {
  // A source added after this behaviour is found on first use.
  if (!source) source = engine::MakeRef(GetBehaviour<engine::AudioSource>());
  if (engine::AudioSource* s = source.Get()) s->PlayOneShot(jumpSound);
}

void CharacterSoundManager::PlayHurtSound() {
  if (!source) source = engine::MakeRef(GetBehaviour<engine::AudioSource>());
  if (engine::AudioSource* s = source.Get()) s->PlayOneShot(hurtSound);
}

}  // namespace game
