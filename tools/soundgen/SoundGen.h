#pragma once
// The sound maker: short effects synthesised from a readable list of parameters, written as
// 16-bit mono WAV files. One line per effect in a source file:
//
//   # name        wave      from_hz  to_hz  seconds  attack  release  volume  [vibrato_hz depth]
//   jump          square    330      660    0.15     0.005   0.08     0.5
//
// wave is square, triangle, sine or noise (noise ignores the pitch but for its grain: the
// pitch sets how often the noise value changes). The pitch slides from from_hz to to_hz over
// the effect; attack and release shape the volume at both ends (linear). The same source gives
// the same file byte for byte.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SoundSpec {
  std::string name;
  std::string wave;
  float fromHz = 440.0f, toHz = 440.0f;
  float seconds = 0.1f;
  float attack = 0.005f, release = 0.05f;
  float volume = 0.5f;
  float vibratoHz = 0.0f, vibratoDepth = 0.0f;
};

inline constexpr int kSoundSampleRate = 22050;

// Parses a source text; false with "FILE:LINE: message" on the first bad line.
bool ParseSoundSpecs(const std::string& text, const std::string& fileName, std::vector<SoundSpec>& out,
                     std::string& error);
// The samples of one effect.
std::vector<int16_t> Synthesise(const SoundSpec& spec);
// A WAV file (RIFF, PCM 16-bit mono) of the samples.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);
// Makes every effect of every *.txt in `sources` into `out`/NAME.wav; the paths written.
bool MakeSounds(const std::string& sources, const std::string& out, std::vector<std::string>& written,
                std::string& error);

}  // namespace tools
