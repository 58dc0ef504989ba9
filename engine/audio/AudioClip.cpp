/*
 * Converts between decibels and linear gain, builds clip records and keeps a mixer's groups with
 * their exposed volumes. Setting an exposed parameter only stores decibels on its group. Gain
 * reads them later, multiplying from the group up to the root, so a change shows at the next Gain
 * call.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

namespace engine {

float DecibelsToLinear(float decibels) {
  // Written as a negation so that NaN counts as silence too. Exactly -80 gives 0, and -20 dB gives
  // 10^(-20/20) = 0.1.
  if (!(decibels > kSilenceDecibels)) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

float LinearToDecibels(float linear) {
  if (!(linear > 0.0f)) return kSilenceDecibels;
  float db = 20.0f * std::log10(linear);
  return db < kSilenceDecibels ? kSilenceDecibels : db;
}

std::shared_ptr<AudioClip> AudioClip::FromPath(std::string path) {
  auto clip = std::make_shared<AudioClip>();
  size_t slash = path.find_last_of("/\\");
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  // A dot in first place stays in the name: "sfx/hit.wav" gives "hit", but ".wav" stays ".wav".
  clip->name = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  clip->path = std::move(path);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = length;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                                                  int channels) {
  auto clip = Make(std::move(name));
  clip->channels = channels > 0 ? channels : 1;
  clip->sampleRate = sampleRate;
  // Interleaved samples are divided by the channels first: 88200 samples, 2 channels at 44100 Hz
  // last 1 second. Without a positive rate the length stays 0, which means unknown.
  if (sampleRate > 0)
    clip->length = static_cast<float>(samples.size()) / static_cast<float>(clip->channels) / static_cast<float>(sampleRate);
  clip->samples = std::move(samples);
  return clip;
}

float AudioMixerGroup::Gain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->Parent()) gain *= DecibelsToLinear(g->volumeDecibels_);
  return gain;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  // Must be the first group, since Master() returns the front of the list.
  groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

AudioMixerGroupPtr AudioMixer::AddGroup(std::string name, const AudioMixerGroupPtr& parent) {
  groups_.push_back(std::make_shared<AudioMixerGroup>(std::move(name), parent ? parent : Master()));
  return groups_.back();
}

AudioMixerGroupPtr AudioMixer::FindGroup(std::string_view name) const {
  for (auto& g : groups_)
    if (g->Name() == name) return g;
  return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, const AudioMixerGroupPtr& group) {
  if (!group) return;
  // Exposing a name again points it at the new group, so names stay unique.
  for (auto& [name, g] : exposed_)
    if (name == parameter) {
      g = group;
      return;
    }
  exposed_.emplace_back(std::move(parameter), group);
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  for (auto& [name, g] : exposed_)
    if (name == parameter) {
      g->SetVolumeDecibels(value);
      return true;
    }
  return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  for (auto& [name, g] : exposed_)
    if (name == parameter) {
      value = g->VolumeDecibels();
      return true;
    }
  return false;
}

}  // namespace engine
