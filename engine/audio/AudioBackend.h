#pragma once
// What plays sound. The audio system drives one backend: the headless one below records
// what was played and plays nothing; a device backend (SDL2_mixer) implements the same calls.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// One request to start a voice.
struct AudioPlayback {
  AudioClipPtr clip;
  float volume = 1.0f;  // linear, source volume times group gains
  bool loop = false;
  bool oneShot = false;
  std::string source;  // name of the playing object
  std::string group;   // output group, empty for none
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Makes a clip ready to play (reads and decodes its file); false when it cannot.
  virtual bool Load(const AudioClip& clip) = 0;
  // Starts a voice; returns its id (> 0), or 0 when nothing could be started.
  virtual int Play(const AudioPlayback& playback) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  // Once per frame with the frame's real duration.
  virtual void Update(float /*realDt*/) {}
};

// Plays nothing and remembers every voice it was asked to start. A voice counts as playing
// for its clip's length (until the next update for a clip of unknown length), or until
// stopped when looping.
class HeadlessAudioBackend : public AudioBackend {
 public:
  struct Played {
    std::string clip;
    std::string path;
    std::string source;
    std::string group;
    float volume = 1.0f;
    bool loop = false;
    bool oneShot = false;
  };

  bool Load(const AudioClip& clip) override;
  int Play(const AudioPlayback& playback) override;
  void SetVolume(int voice, float volume) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void Update(float realDt) override;

  const std::vector<Played>& PlayedSounds() const { return played_; }
  int Count(std::string_view clipName) const;
  void Clear() { played_.clear(); }
  // The current volumes of the voices that play, oldest first.
  std::vector<float> PlayingVolumes() const;
  int PlayingCount() const { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    int id;
    float remaining;  // seconds; negative for unknown length
    bool loop;
    float volume;
  };
  std::vector<Played> played_;
  std::vector<Voice> voices_;
  int nextId_ = 1;
};

}  // namespace engine
