#pragma once
// Sound through SDL2_mixer: every clip is decoded once into a mixer chunk, and every voice
// plays on a mixer channel of its own, at 128 × its linear volume (so a group at d dB plays
// at 128·10^(d/20), and -80 dB and below is silent). A meter on the mixed output tells what
// actually reaches the device.
//
//   auto audio = engine::sdl::SdlAudioBackend::Open(engine.log);  // null: no device, silence
//   if (audio) engine::AudioSystem::Of(engine).SetBackend(std::move(audio));
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 32;  // voices that can sound at once

  // Opens the audio device. Without one: a single warning line and null, and the caller keeps
  // playing silence.
  static std::unique_ptr<SdlAudioBackend> Open(Log& log);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  bool Load(const AudioClip& clip) override;
  int Play(const AudioPlayback& playback) override;
  void SetVolume(int voice, float volume) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;

  // The level of the mixed output since the last reset: root mean square and peak of the
  // samples, as fractions of full scale, over `Frames()` sample frames.
  struct Level {
    double rms = 0.0;
    double peak = 0.0;
    uint64_t frames = 0;
  };
  Level OutputLevel() const;
  void ResetOutputLevel();

  // The mixer volume (0..128) of a linear volume.
  static int MixerVolume(float linear);

 private:
  explicit SdlAudioBackend(Log& log);
  Mix_Chunk* ChunkOf(const AudioClip& clip);
  static void Meter(void* self, uint8_t* stream, int bytes);

  Log& log_;
  // Chunks by clip; clips live as long as the audio system that loaded them.
  std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
  // The voice that owns each channel now; a finished voice's channel may serve another.
  std::vector<int> owner_;
  int nextVoice_ = 1;

  std::atomic<uint64_t> meterFrames_{0};
  std::atomic<uint64_t> meterSumSquares_{0};  // in units of (1/32768)^2
  std::atomic<int> meterPeak_{0};
  int deviceChannels_ = 2;
};

}  // namespace engine::sdl
