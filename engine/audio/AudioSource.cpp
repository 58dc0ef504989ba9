#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioSource::Play() {
  if (!gameObject().IsLive()) return;
  AudioSystem& audio = AudioSystem::Of(engine());
  audio.Stop(voice_);
  voice_ = clip ? audio.Play(*this, clip, 1.0f, loop, false) : 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
  if (!oneShotClip || !gameObject().IsLive()) return;
  AudioSystem::Of(engine()).Play(*this, oneShotClip, volumeScale, false, true);
}

void AudioSource::Stop() {
  voice_ = 0;
  if (auto* audio = engine().FindModule<AudioSystem>()) audio->StopAll(*this);
}

bool AudioSource::isPlaying() const {
  auto* audio = engine().FindModule<AudioSystem>();
  return audio && audio->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  // The first start waits for the first frame, so that every creation handler of the object
  // (which may turn playOnAwake off) has run.
  if (awake_ && playOnAwake) Play();
}

void AudioSource::OnFirstFrame() {
  awake_ = true;
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
