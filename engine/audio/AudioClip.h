#pragma once
// Sound data and the mixer that sounds play through.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Linear gain of a level in decibels: 10^(dB / 20); -80 dB and below is silence.
float DecibelsToLinear(float decibels);
// The level in decibels of a linear gain; silence is -80 dB.
float LinearToDecibels(float linear);
constexpr float kSilenceDecibels = -80.0f;

// A sound: a file named by its path, or samples made in code (synthesised effects).
struct AudioClip {
  std::string name;  // the file name without folders and extension, or given
  std::string path;  // empty for a clip made in code
  float length = 0.0f;  // seconds; 0 when unknown
  // Samples made in code: 16-bit, interleaved by channel.
  std::vector<int16_t> samples;
  int sampleRate = 0;
  int channels = 1;

  // A clip that refers to a file; `name` is taken from the path.
  static std::shared_ptr<AudioClip> FromPath(std::string path);
  // A clip made in code, without samples (tests) or with them.
  static std::shared_ptr<AudioClip> Make(std::string name, float length = 0.0f);
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                                                int channels = 1);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// An output group of a mixer. Its volume in decibels applies to everything that plays
// through it and through its child groups.
class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
      : name_(std::move(name)), parent_(std::move(parent)) {}

  const std::string& Name() const { return name_; }
  AudioMixerGroup* Parent() const { return parent_.get(); }
  float VolumeDecibels() const { return volumeDecibels_; }
  void SetVolumeDecibels(float decibels) { volumeDecibels_ = decibels; }
  // The linear gain of this group times that of every group above it.
  float Gain() const;

 private:
  std::string name_;
  std::shared_ptr<AudioMixerGroup> parent_;
  float volumeDecibels_ = 0.0f;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

// A mixer: a tree of groups under "Master", and named parameters exposed to code (the group
// volumes the options screen sets).
class AudioMixer {
 public:
  explicit AudioMixer(std::string name = "Mixer");
  static std::shared_ptr<AudioMixer> Create(std::string name = "Mixer") {
    return std::make_shared<AudioMixer>(std::move(name));
  }

  const std::string& Name() const { return name_; }
  const AudioMixerGroupPtr& Master() const { return groups_.front(); }
  // A new group under `parent` (under the master group when null).
  AudioMixerGroupPtr AddGroup(std::string name, const AudioMixerGroupPtr& parent = nullptr);
  AudioMixerGroupPtr FindGroup(std::string_view name) const;
  const std::vector<AudioMixerGroupPtr>& Groups() const { return groups_; }

  // Exposes the volume of a group under a parameter name.
  void ExposeVolume(std::string parameter, const AudioMixerGroupPtr& group);
  // Sets or reads an exposed parameter; false when no parameter has that name.
  bool SetFloat(std::string_view parameter, float value);
  bool GetFloat(std::string_view parameter, float& value) const;

 private:
  std::string name_;
  std::vector<AudioMixerGroupPtr> groups_;
  std::vector<std::pair<std::string, AudioMixerGroupPtr>> exposed_;
};

}  // namespace engine
