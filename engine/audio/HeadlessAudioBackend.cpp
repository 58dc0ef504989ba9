/*
 * Plays no sound, but records every accepted playback and counts its voice down in real seconds.
 * The record feeds Count and outlives the voice, while the voice list shrinks through Stop and
 * Update.
 */
#include <algorithm>

#include "engine/audio/AudioBackend.h"

namespace engine {

bool HeadlessAudioBackend::Load(const AudioClip& /*clip*/) { return true; }

int HeadlessAudioBackend::Play(const AudioPlayback& playback) {
  if (!playback.clip) return 0;
  const AudioClip& c = *playback.clip;
  played_.push_back({c.name, c.path, playback.source, playback.group, playback.volume, playback.loop, playback.oneShot});
  int id = nextId_++;
  // A length of 0 is unknown and is stored as -1, which Update treats as a sound that ends at
  // once.
  voices_.push_back({id, c.length > 0.0f ? c.length : -1.0f, playback.loop, playback.volume});
  return id;
}

void HeadlessAudioBackend::SetVolume(int voice, float volume) {
  for (auto& v : voices_)
    if (v.id == voice) v.volume = volume;
}

void HeadlessAudioBackend::Stop(int voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool HeadlessAudioBackend::IsPlaying(int voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

std::vector<float> HeadlessAudioBackend::PlayingVolumes() const {
  std::vector<float> out;
  for (auto& v : voices_) out.push_back(v.volume);
  return out;
}

void HeadlessAudioBackend::Update(float realDt) {
  std::erase_if(voices_, [realDt](Voice& v) {
    if (v.loop) return false;
    if (v.remaining < 0.0f) return true;
    // A 0.25 s clip updated by 0.1 s ends at the third call. Survivors stay above 0, so they are
    // never mistaken for the -1 of an unknown length.
    v.remaining -= realDt;
    return v.remaining <= 0.0f;
  });
}

int HeadlessAudioBackend::Count(std::string_view clipName) const {
  return static_cast<int>(
      std::count_if(played_.begin(), played_.end(), [clipName](const Played& p) { return p.clip == clipName; }));
}

}  // namespace engine
