/*
 * Turns play requests from sources into backend voices and keeps their volumes current. Play works
 * out the volume from the source, the scale and the group gain, and records the id the backend
 * returns. At every frame end the backend advances, voices that ended or lost their source are
 * dropped, and changed volumes are sent to the rest.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(std::make_unique<HeadlessAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  for (auto& v : voices_) backend_->Stop(v.id);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  // Voice ids belong to the old backend, so they are stopped and forgotten before it is replaced.
  for (auto& v : voices_) backend_->Stop(v.id);
  voices_.clear();
  backend_ = std::move(backend);
  for (auto& c : clips_) backend_->Load(*c);
}

AudioClipPtr AudioSystem::LoadClip(const std::string& path) {
  // Only clips that loaded are in the list, so a path that failed is tried again at the next call.
  for (auto& c : clips_)
    if (c->path == path) return c;
  auto clip = AudioClip::FromPath(path);
  if (!backend_->Load(*clip)) {
    engine_.log.Error("Audio clip could not be loaded: " + path);
    return nullptr;
  }
  clips_.push_back(clip);
  return clip;
}

AudioClipPtr AudioSystem::AddClip(std::shared_ptr<AudioClip> clip) {
  if (!clip) return nullptr;
  if (!backend_->Load(*clip)) {
    engine_.log.Error("Audio clip could not be loaded: " + clip->name);
    return nullptr;
  }
  clips_.push_back(clip);
  return clip;
}

AudioClipPtr AudioSystem::FindClip(std::string_view name) const {
  for (auto& c : clips_)
    if (c->name == name) return c;
  return nullptr;
}

const AudioMixerGroupPtr& AudioSystem::GroupOf(const AudioSource& source) const {
  return source.outputAudioMixerGroup ? source.outputAudioMixerGroup : defaultGroup_;
}

float AudioSystem::VolumeOf(const AudioSource& source, float volumeScale) const {
  if (source.mute) return 0.0f;
  const AudioMixerGroupPtr& group = GroupOf(source);
  float gain = group ? group->Gain() : 1.0f;
  float v = source.volume * volumeScale * gain;
  // A negative or NaN product becomes 0.
  return v > 0.0f ? v : 0.0f;
}

int AudioSystem::Play(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool loop, bool oneShot) {
  if (!clip) return 0;
  AudioPlayback p;
  p.clip = clip;
  p.volume = VolumeOf(source, volumeScale);
  p.loop = loop;
  p.oneShot = oneShot;
  p.source = source.gameObject().name;
  if (const AudioMixerGroupPtr& group = GroupOf(source)) p.group = group->Name();
  int id = backend_->Play(p);
  // An id of 0 or less means that nothing started. The weak pointer tells whether the source still
  // exists; the raw one may be read only while it does.
  if (id > 0) voices_.push_back({id, source.weak_from_this(), &source, volumeScale, p.volume});
  return id;
}

void AudioSystem::Stop(int voice) {
  if (voice <= 0) return;
  backend_->Stop(voice);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioSystem::StopAll(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.sourceRaw != &source) return false;
    backend_->Stop(v.id);
    return true;
  });
}

bool AudioSystem::IsPlaying(int voice) const { return voice > 0 && backend_->IsPlaying(voice); }

void AudioSystem::RefreshVolumes() {
  for (auto& v : voices_) {
    auto owner = v.source.lock();
    // Can be called between frame ends, when voices of removed sources are still listed.
    if (!owner || owner->IsRemoved()) continue;
    float now = VolumeOf(*v.sourceRaw, v.volumeScale);
    // Only changes reach the backend: lowering a group from 0 to -20 dB takes a full-volume source
    // from 1.0 to 0.1.
    if (now != v.applied) {
      v.applied = now;
      backend_->SetVolume(v.id, now);
    }
  }
}

void AudioSystem::OnFrameEnd() {
  // Runs on unscaled time, so sounds go on while the game's time scale is 0. It comes first so
  // that voices ending now are dropped below.
  backend_->Update(engine_.time.unscaledDeltaTime);
  // A voice whose source is gone stops with it; ended voices are forgotten.
  std::erase_if(voices_, [&](const Voice& v) {
    auto owner = v.source.lock();
    if (!owner || owner->IsRemoved()) {
      backend_->Stop(v.id);
      return true;
    }
    return !backend_->IsPlaying(v.id);
  });
  RefreshVolumes();
}

}  // namespace engine
