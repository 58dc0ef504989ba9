/*
 * Turns clips into mixer chunks on first use and plays them on a fixed set of mixer channels. Open
 * starts SDL's audio subsystem and then the device; the destructor takes both down in reverse.
 * Play finds or decodes the chunk, picks an idle channel and notes the new voice number in owner_,
 * the table through which SetVolume, Stop and IsPlaying find that channel again. The mixer calls
 * Meter on its audio thread, and the meter atomics carry its sums to OutputLevel.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine::sdl {

namespace {

// A clip made in code as an in-memory WAV file, which the mixer converts like any other.
std::vector<uint8_t> WavOf(const AudioClip& clip) {
  std::vector<uint8_t> out;
  // Bytes go out lowest first whatever the machine's byte order, as WAV requires.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t channels = static_cast<uint32_t>(std::max(clip.channels, 1));
  const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36. With 100
  // samples dataBytes is 200 and this field is 236.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(rate);
  u32(rate * channels * 2);
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : clip.samples) u16(static_cast<uint16_t>(s));
  return out;
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Warning(std::string("No audio device, playing without sound: ") + SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
    log.Warning(std::string("No audio device, playing without sound: ") + Mix_GetError());
    // No object exists yet whose destructor would give the subsystem back, so this path must.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(log));
}

SdlAudioBackend::SdlAudioBackend(Log& log) : log_(log) {
  Mix_AllocateChannels(kChannels);
  owner_.assign(kChannels, 0);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // Set before Meter is registered, because the audio thread divides by this plain int. A failed
  // query leaves the default of 2, so it is never zero.
  if (Mix_QuerySpec(&frequency, &format, &channels) && channels > 0) deviceChannels_ = channels;
  // The meter reads 16-bit samples; any other device format leaves it at zero.
  if (format == AUDIO_S16SYS) Mix_SetPostMix(&SdlAudioBackend::Meter, this);
}

SdlAudioBackend::~SdlAudioBackend() {
  // The order matters: first the audio thread stops calling into this object, then the channels
  // let go of their chunks, and the chunks are freed while the mixer is still open.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The cache key is the clip's address, so later changes to a clip's path or samples have no effect
// once it is decoded. Failures are not cached: a broken clip is tried and logged again on each
// call.
Mix_Chunk* SdlAudioBackend::ChunkOf(const AudioClip& clip) {
  auto found = chunks_.find(&clip);
  if (found != chunks_.end()) return found->second;
  Mix_Chunk* chunk = nullptr;
  if (!clip.path.empty()) {
    chunk = Mix_LoadWAV(clip.path.c_str());
  } else if (!clip.samples.empty() && clip.sampleRate > 0) {
    std::vector<uint8_t> wav = WavOf(clip);
    // The 1 makes the mixer close the stream. The local buffer only has to last for this call,
    // since the chunk holds its own converted samples.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  } else {
    return nullptr;  // a clip without sound data plays nothing
  }
  if (!chunk) {
    log_.Error("Audio clip could not be decoded: " + (clip.path.empty() ? clip.name : clip.path) + ": " +
               Mix_GetError());
    return nullptr;
  }
  chunks_.emplace(&clip, chunk);
  return chunk;
}

bool SdlAudioBackend::Load(const AudioClip& clip) {
  // An empty clip counts as loaded, although ChunkOf gives null for it and Play then returns 0.
  if (clip.path.empty() && clip.samples.empty()) return true;
  return ChunkOf(clip) != nullptr;
}

int SdlAudioBackend::MixerVolume(float linear) {
  // The negated test also sends NaN to 0. Otherwise 0.5 gives 64, and anything above 1 gives 128.
  if (!(linear > 0.0f)) return 0;
  return static_cast<int>(std::lround(std::min(linear, 1.0f) * MIX_MAX_VOLUME));
}

int SdlAudioBackend::Play(const AudioPlayback& playback) {
  if (!playback.clip) return 0;
  Mix_Chunk* chunk = ChunkOf(*playback.clip);
  if (!chunk) return 0;
  // The volume goes on before the channel starts, so no loud first buffer slips out.
  int channel = -1;
  for (int c = 0; c < kChannels; ++c)
    if (!Mix_Playing(c)) {
      channel = c;
      break;
    }
  if (channel < 0) return 0;  // every channel busy: the sound is dropped
  Mix_Volume(channel, MixerVolume(playback.volume));
  if (Mix_PlayChannel(channel, chunk, playback.loop ? -1 : 0) < 0) return 0;
  int voice = nextVoice_++;
  // Replaces the number of a finished voice, so a late Stop or SetVolume for that one cannot reach
  // the new sound.
  owner_[static_cast<size_t>(channel)] = voice;
  return voice;
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
  for (int c = 0; c < kChannels; ++c)
    if (owner_[static_cast<size_t>(c)] == voice) Mix_Volume(c, MixerVolume(volume));
}

void SdlAudioBackend::Stop(int voice) {
  for (int c = 0; c < kChannels; ++c)
    if (owner_[static_cast<size_t>(c)] == voice) {
      owner_[static_cast<size_t>(c)] = 0;
      Mix_HaltChannel(c);
    }
}

bool SdlAudioBackend::IsPlaying(int voice) const {
  // Channels that have no voice hold 0, so 0 must not get as far as the search.
  if (voice <= 0) return false;
  for (int c = 0; c < kChannels; ++c)
    if (owner_[static_cast<size_t>(c)] == voice) return Mix_Playing(c) != 0;
  return false;
}

// Runs on the audio thread after every mix: only atomics are touched.
void SdlAudioBackend::Meter(void* self, uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  const auto* samples = reinterpret_cast<const int16_t*>(stream);
  const int count = bytes / 2;
  uint64_t sum = 0;
  int peak = 0;
  for (int i = 0; i < count; ++i) {
    // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
    int v = std::abs(static_cast<int>(samples[i]));
    sum += static_cast<uint64_t>(v) * static_cast<uint64_t>(v);
    peak = std::max(peak, v);
  }
  backend->meterSumSquares_ += sum;
  backend->meterFrames_ += static_cast<uint64_t>(count / backend->deviceChannels_);
  int old = backend->meterPeak_.load();
  // A failed exchange reloads old, so the loop ends once this peak is stored or a higher one is
  // already there.
  while (peak > old && !backend->meterPeak_.compare_exchange_weak(old, peak)) {
  }
}

SdlAudioBackend::Level SdlAudioBackend::OutputLevel() const {
  Level level;
  level.frames = meterFrames_.load();
  uint64_t samples = level.frames * static_cast<uint64_t>(deviceChannels_);
  if (samples > 0)
    level.rms = std::sqrt(static_cast<double>(meterSumSquares_.load()) / static_cast<double>(samples)) / 32768.0;
  level.peak = meterPeak_.load() / 32768.0;
  return level;
}

void SdlAudioBackend::ResetOutputLevel() {
  meterFrames_ = 0;
  meterSumSquares_ = 0;
  meterPeak_ = 0;
}

}  // namespace engine::sdl
