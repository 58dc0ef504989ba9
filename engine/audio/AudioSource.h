#pragma once
// A sound emitter on an object: a clip, a volume and an output group. Play starts the clip
// (replacing what the source played with Play before); PlayOneShot overlaps any number of
// sounds. Disabling or removing the source stops everything it plays.
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {

class AudioSource : public Behaviour {
  QM_BEHAVIOUR(AudioSource)
 public:
  // Authored.
  AudioClipPtr clip;
  float volume = 1.0f;
  bool loop = false;
  bool mute = false;
  // Starts the clip when the object starts, and again whenever the source is re-enabled.
  bool playOnAwake = true;
  AudioMixerGroupPtr outputAudioMixerGroup;

  void Play();
  void PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1.0f);
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Whether the clip started by Play still plays.
  bool isPlaying() const;

  void OnEnable() override;
  void OnFirstFrame() override;
  void OnDisable() override;

 private:
  // The voice started by Play, and whether the first frame has run: each copy has its own.
  NotCloned<int> voice_;
  NotCloned<bool> awake_;
};

}  // namespace engine
