#pragma once
// The engine's audio service: it owns the backend, loads clips once per path and keeps the
// voices that sources started, so group and source volume changes reach sounds that play.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSource;

class AudioSystem : public EngineModule {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  static AudioSystem& Of(Engine& engine) { return engine.Module<AudioSystem>(); }

  // Replaces the backend (the headless one by default); what played on the old one stops.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *backend_; }
  // The recording backend when it is the one in use, else null.
  HeadlessAudioBackend* Recorder() { return dynamic_cast<HeadlessAudioBackend*>(backend_.get()); }

  // The group of sources that name none (none by default: they play at their own volume).
  void SetDefaultGroup(AudioMixerGroupPtr group) { defaultGroup_ = std::move(group); }
  const AudioMixerGroupPtr& DefaultGroup() const { return defaultGroup_; }

  // A clip by file path, loaded once. A file the backend cannot load gives an error line
  // naming the path and null.
  AudioClipPtr LoadClip(const std::string& path);
  // Makes a clip made in code known by its name, after loading it into the backend.
  AudioClipPtr AddClip(std::shared_ptr<AudioClip> clip);
  // A clip loaded or added before, by name.
  AudioClipPtr FindClip(std::string_view name) const;

  // Voices of sources (used by AudioSource).
  int Play(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool loop, bool oneShot);
  void Stop(int voice);
  void StopAll(const AudioSource& source);
  bool IsPlaying(int voice) const;
  // Recomputes the volume of every playing voice now (done at every frame end anyway).
  void RefreshVolumes();

  void OnFrameEnd() override;

 private:
  struct Voice {
    int id;
    std::weak_ptr<Behaviour> source;
    const AudioSource* sourceRaw;
    float volumeScale;
    float applied;
  };
  float VolumeOf(const AudioSource& source, float volumeScale) const;
  const AudioMixerGroupPtr& GroupOf(const AudioSource& source) const;

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioClipPtr> clips_;
  std::vector<Voice> voices_;
  AudioMixerGroupPtr defaultGroup_;
};

}  // namespace engine
