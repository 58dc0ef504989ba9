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
//
// Music loops come from one source file each (NAME.txt gives NAME.wav): a tempo, a length in
// bars of 4/4 and two or three voices, each a wave with its envelope and a list of notes that
// repeats to fill the piece:
//
//   tempo 120                                   # beats per minute, 100 to 140
//   bars 16
//   voice lead square 0.3 0.01 0.08             # name wave volume attack release [slide_semitones]
//   notes C5/1 E5/0.5 G5/0.5 -/2                # note (or - for a rest, x for a noise hit)/beats
//
// A # begins a comment where it begins a word; inside a note name it is a sharp. Every note
// rises from and falls back to silence inside its own length, and the piece ends
// on a beat, so the loop's end meets its start without a click.
//
// Levelling: MakeSounds scales every effect and every loop to its group's loudness (RMS of
// kEffectRmsDb or kMusicRmsDb full scale) and never lets a peak above kPeakCeiling.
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
inline constexpr double kEffectRmsDb = -12.0;
inline constexpr double kMusicRmsDb = -14.0;
inline constexpr double kPeakCeiling = 0.89;  // -1 dB full scale

struct MusicNote {
  double midi = 0;  // the pitch as a note number (69 is A4); 0 for a rest, -1 for a noise hit
  double beats = 1;
};

struct MusicVoice {
  std::string name;
  std::string wave;
  float volume = 0.3f, attack = 0.01f, release = 0.05f, slide = 0.0f;
  std::vector<MusicNote> notes;
};

struct MusicSpec {
  std::string name;
  float tempo = 120.0f;
  int bars = 16;
  std::vector<MusicVoice> voices;
  double Seconds() const { return bars * 4 * 60.0 / tempo; }
};

// Parses one loop's source; false with "FILE:LINE: message" on the first bad line.
bool ParseMusicSpec(const std::string& text, const std::string& fileName, MusicSpec& out, std::string& error);
// The samples of a loop, mixed but not levelled.
std::vector<int16_t> SynthesiseMusic(const MusicSpec& spec);

// Loudness and peak of samples as fractions of full scale.
double Rms(const std::vector<int16_t>& samples);
double Peak(const std::vector<int16_t>& samples);
// The samples scaled so their RMS is `rmsDb` full scale, or less if a peak would pass the
// ceiling.
std::vector<int16_t> Level(const std::vector<int16_t>& samples, double rmsDb);

// Parses a source text; false with "FILE:LINE: message" on the first bad line.
bool ParseSoundSpecs(const std::string& text, const std::string& fileName, std::vector<SoundSpec>& out,
                     std::string& error);
// The samples of one effect.
std::vector<int16_t> Synthesise(const SoundSpec& spec);
// A WAV file (RIFF, PCM 16-bit mono) of the samples.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);
// Makes every effect of every *.txt in `sources` into `out`/NAME.wav, levelled; the paths
// written.
bool MakeSounds(const std::string& sources, const std::string& out, std::vector<std::string>& written,
                std::string& error);
// Makes every loop NAME.txt in `sources` into `out`/NAME.wav, levelled; the paths written.
bool MakeMusic(const std::string& sources, const std::string& out, std::vector<std::string>& written,
               std::string& error);

}  // namespace tools
