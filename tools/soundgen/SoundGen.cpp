/*
 * Turns text descriptions of effects and music loops into levelled WAV files. Both kinds take the
 * same path: parse the source, synthesise samples, scale them with Level, encode them and write
 * the file. The parsers reject values that the synthesisers could not handle, such as a zero
 * length or an empty note list, so a spec built by hand must keep the same limits. Noise comes
 * from a generator with a fixed seed and source files are handled in sorted order, which keeps the
 * results repeatable.
 */
#include "tools/soundgen/SoundGen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace tools {

namespace fs = std::filesystem;

// Appends to out rather than replacing it, so a caller can gather several files in one list. On
// failure, out still holds the specs accepted before the bad line.
bool ParseSoundSpecs(const std::string& text, const std::string& fileName, std::vector<SoundSpec>& out,
                     std::string& error) {
  static const std::set<std::string> kWaves = {"square", "triangle", "sine", "noise"};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Here any # cuts the line, even in the middle of a word, unlike in the music sources, where
    // it can be a sharp.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    SoundSpec s;
    if (!(in >> s.name)) continue;
    auto fail = [&](const std::string& why) {
      error = fileName + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    if (!(in >> s.wave >> s.fromHz >> s.toHz >> s.seconds >> s.attack >> s.release >> s.volume))
      return fail("expected: name wave from_hz to_hz seconds attack release volume [vibrato_hz depth]");
    if (!kWaves.count(s.wave)) return fail("unknown wave \"" + s.wave + "\"");
    if (in >> s.vibratoHz && !(in >> s.vibratoDepth)) return fail("vibrato needs a rate and a depth");
    std::string rest;
    if (in >> rest) return fail("unexpected \"" + rest + "\"");
    // The range is tested in negated form so that a NaN, for which every comparison is false, is
    // refused too.
    if (!(s.seconds > 0.0f && s.seconds <= 10.0f)) return fail("seconds must lie in (0, 10]");
    if (!(s.fromHz > 0.0f && s.toHz > 0.0f && s.fromHz < 20000.0f && s.toHz < 20000.0f))
      return fail("pitches must lie in (0, 20000) Hz");
    if (s.attack < 0.0f || s.release < 0.0f || s.attack + s.release > s.seconds)
      return fail("attack and release must fit in the effect");
    if (!(s.volume > 0.0f && s.volume <= 1.0f)) return fail("volume must lie in (0, 1]");
    // Names become file names, and out may already hold specs from earlier files, so a clash
    // across files is caught here as well.
    for (const SoundSpec& o : out)
      if (o.name == s.name) return fail("\"" + s.name + "\" is made twice");
    out.push_back(s);
  }
  return true;
}

// Works sample by sample: find the pitch at this moment, advance the phase by it, turn the phase
// into a wave value and apply the envelope. An effect of 0.1 s gives 2205 samples.
std::vector<int16_t> Synthesise(const SoundSpec& s) {
  const int n = static_cast<int>(std::lround(s.seconds * kSoundSampleRate));
  std::vector<int16_t> samples(static_cast<size_t>(n));
  double phase = 0.0;
  // A fixed start value makes each call produce the same noise for the same spec.
  uint32_t seed = 0x2545f491u;
  double noise = 0.0;
  constexpr double kTau = 6.283185307179586;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSoundSampleRate;
    // Progress from 0 at the first sample to exactly 1 at the last; the test avoids a division by
    // zero for a single sample. With a slide from 330 to 660 Hz, k = 0.5 gives about 467 Hz, half
    // an octave up, not 495.
    double k = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    // Exponential slide: equal musical steps over the effect.
    double hz = s.fromHz * std::pow(static_cast<double>(s.toHz) / s.fromHz, k);
    if (s.vibratoHz > 0.0f) hz *= 1.0 + s.vibratoDepth * std::sin(kTau * s.vibratoHz * t);
    double before = phase;
    // The phase is summed step by step instead of computed as pitch times time, so the wave stays
    // continuous while the pitch changes. Its whole part is dropped, leaving a position within the
    // cycle in [0, 1).
    phase += hz / kSoundSampleRate;
    phase -= std::floor(phase);
    double v = 0.0;
    if (s.wave == "square") {
      v = phase < 0.5 ? 1.0 : -1.0;
    } else if (s.wave == "triangle") {
      // Rises from -1 at phase 0 to 1 at phase 0.5 and falls back: phase 0.25 and 0.75 both give
      // 0.
      v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    } else if (s.wave == "sine") {
      v = std::sin(kTau * phase);
    } else {
      // A new noise value each time the phase wraps (the pitch sets the grain).
      if (phase < before || i == 0) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits of the seed are scaled to [-1, 1).
        noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
      }
      v = noise;
    }
    double gain = s.volume;
    if (s.attack > 0.0f && t < s.attack) gain *= t / s.attack;
    double left = s.seconds - t;
    // The remaining time is cut off at 0 because the sample count is rounded and the float length
    // need not match it exactly.
    if (s.release > 0.0f && left < s.release) gain *= std::max(0.0, left / s.release);
    // Scaling by 32767 keeps both -1 and 1 inside the 16-bit range.
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0));
  }
  return samples;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  std::vector<uint8_t> out;
  // Bytes are pushed lowest first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data chunk's header make 36, plus the samples.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(sampleRate));
  // Bytes per second: one channel of 2 bytes per sample. The next two fields are the bytes per
  // sample frame and the bits per sample.
  u32(static_cast<uint32_t>(sampleRate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

// All sources are parsed before the first file is written, so a mistake in any of them leaves the
// output folder's sounds as they were. A failed write later on leaves the files already listed in
// written.
bool MakeSounds(const std::string& sources, const std::string& out, std::vector<std::string>& written,
                std::string& error) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(sources, ec))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  if (ec) {
    error = "cannot read " + sources + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting fixes the order of the output and which of two equal
  // names is reported as the second.
  std::sort(files.begin(), files.end());
  std::vector<SoundSpec> specs;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (!ParseSoundSpecs(text.str(), file.filename().string(), specs, error)) return false;
  }
  // The result is not examined here: if the folder cannot be made, opening the first file in it
  // fails and is reported below.
  fs::create_directories(out, ec);
  for (const SoundSpec& s : specs) {
    std::vector<uint8_t> bytes = EncodeWav(Level(Synthesise(s), kEffectRmsDb), kSoundSampleRate);
    fs::path path = fs::path(out) / (s.name + ".wav");
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      error = "cannot write " + path.string();
      return false;
    }
    written.push_back(path.string());
  }
  return true;
}

namespace {

constexpr double kTau = 6.283185307179586;

// "C4", "F#5", "Bb3" as a note number; false when it is none.
bool ParseNoteName(const std::string& text, double& midi) {
  // Semitones above C, indexed by letter from A, since octave numbers change at C and not at A.
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
  int semitone = kSemitone[text[0] - 'A'];
  size_t i = 1;
  if (text[i] == '#') ++semitone, ++i;
  else if (text[i] == 'b') --semitone, ++i;
  // The octave must be the one character left. The length is tested first, so "C#" without an
  // octave ends here before text[i] is read past the name.
  if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return false;
  // A4 gives 12 * 5 + 9 = 69 and Bb3 gives 12 * 4 + 10 = 58. The lowest name, Cb0, gives 11, so no
  // named note can collide with 0 for a rest or -1 for a noise hit.
  midi = 12 * (text[i] - '0' + 1) + semitone;
  return true;
}

// Equal temperament around A4 = 440 Hz: 12 note numbers up doubles the frequency, so 81 gives 880
// Hz.
double Frequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

}  // namespace

// Reads the lines first and checks the piece as a whole afterwards, because tempo, bars and voices
// may come in any order. Only notes depend on order: they belong to the voice declared last. It
// fills out as it goes, so out is partly filled after a failure.
bool ParseMusicSpec(const std::string& text, const std::string& fileName, MusicSpec& out, std::string& error) {
  static const std::set<std::string> kWaves = {"square", "triangle", "sine", "noise"};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool haveTempo = false, haveBars = false;
  auto fail = [&](const std::string& why) {
    error = fileName + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // A comment starts with a # that begins a word; inside a note it is a sharp (F#5).
    for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1))
      if (hash == 0 || std::isspace(static_cast<unsigned char>(line[hash - 1]))) {
        line.erase(hash);
        break;
      }
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "tempo") {
      if (!(in >> out.tempo) || out.tempo < 100.0f || out.tempo > 140.0f) return fail("tempo must lie in [100, 140]");
      haveTempo = true;
    } else if (word == "bars") {
      if (!(in >> out.bars) || out.bars < 1 || out.bars > 64) return fail("bars must lie in [1, 64]");
      haveBars = true;
    } else if (word == "voice") {
      MusicVoice v;
      if (!(in >> v.name >> v.wave >> v.volume >> v.attack >> v.release))
        return fail("expected: voice name wave volume attack release [slide_semitones]");
      if (!kWaves.count(v.wave)) return fail("unknown wave \"" + v.wave + "\"");
      in >> v.slide;
      if (!(v.volume > 0.0f && v.volume <= 1.0f)) return fail("volume must lie in (0, 1]");
      if (!(v.attack > 0.0f && v.release > 0.0f)) return fail("attack and release must be above 0");
      out.voices.push_back(v);
    } else if (word == "notes") {
      if (out.voices.empty()) return fail("notes before any voice");
      std::string token;
      while (in >> token) {
        size_t slash = token.find('/');
        MusicNote n;
        std::string pitch = token.substr(0, slash);
        std::istringstream beats(slash == std::string::npos ? "" : token.substr(slash + 1));
        if (!(beats >> n.beats) || !(n.beats > 0.0)) return fail("\"" + token + "\" needs a length in beats: NOTE/BEATS");
        if (pitch == "-") n.midi = 0;
        else if (pitch == "x") n.midi = -1;
        else if (!ParseNoteName(pitch, n.midi)) return fail("unknown note \"" + pitch + "\"");
        // Several notes lines in a row extend the same voice, so a long tune can be split over
        // lines.
        out.voices.back().notes.push_back(n);
      }
    } else {
      return fail("unknown word \"" + word + "\"");
    }
  }
  // Faults of the whole piece are reported at the line after the last one.
  ++number;
  if (!haveTempo || !haveBars) return fail("the piece needs a tempo and bars");
  if (out.voices.empty()) return fail("the piece has no voice");
  double total = 0;
  for (const MusicVoice& v : out.voices) total += v.volume;
  // With a sum of at most 1 the mixed voices cannot pass full scale. The small margin is for float
  // rounding: 0.3, 0.3 and 0.4 stored as floats add up to slightly more than 1.
  if (total > 1.0 + 1e-6) return fail("the voices' volumes add up to more than 1");
  const double piece = out.bars * 4.0;
  for (const MusicVoice& v : out.voices) {
    double beats = 0;
    for (const MusicNote& n : v.notes) beats += n.beats;
    // For 16 bars, or 64 beats, a list of 4 beats fits 16 times; one of 6 beats gives 10.67 and is
    // refused. This also guarantees the synthesiser a list that is not empty and moves forward in
    // time.
    double repeats = beats > 0 ? piece / beats : 0;
    if (beats <= 0 || std::abs(repeats - std::round(repeats)) > 1e-6 || repeats < 1.0 - 1e-6)
      return fail("the notes of voice \"" + v.name + "\" must fill the " + std::to_string(out.bars) +
                  " bars a whole number of times");
  }
  return true;
}

std::vector<int16_t> SynthesiseMusic(const MusicSpec& spec) {
  // At tempo 120 a beat is 11025 samples, so 16 bars take 705600 samples, or 32 seconds.
  const double samplesPerBeat = 60.0 / spec.tempo * kSoundSampleRate;
  const double pieceBeats = spec.bars * 4.0;
  const size_t n = static_cast<size_t>(std::lround(pieceBeats * samplesPerBeat));
  std::vector<double> mix(n, 0.0);
  // One generator serves all voices in turn, so reordering noise voices changes their sound.
  uint32_t seed = 0x2545f491u;
  for (const MusicVoice& v : spec.voices) {
    double beat = 0;
    // The index wraps round to repeat the list until the piece is full. The margin stops an extra
    // note from starting when summed lengths such as thirds of a beat fall just short of the end.
    for (size_t i = 0; beat < pieceBeats - 1e-9; i = (i + 1) % v.notes.size()) {
      const MusicNote& note = v.notes[i];
      // Both ends are rounded from the running beat count, so rounding errors do not pile up and
      // each note starts exactly where the one before it ended.
      size_t start = static_cast<size_t>(std::lround(beat * samplesPerBeat));
      beat += note.beats;
      size_t end = std::min(n, static_cast<size_t>(std::lround(beat * samplesPerBeat)));
      if (note.midi == 0 || end <= start) continue;
      const double length = static_cast<double>(end - start) / kSoundSampleRate;
      double attack = v.attack, release = v.release;
      // A note too short for its envelope gets both parts shrunk by the same factor: 0.2 s and 0.3
      // s in a note of 0.25 s become 0.1 s and 0.15 s.
      if (attack + release > length) {
        double k = length / (attack + release);
        attack *= k;
        release *= k;
      }
      // A noise hit has no pitch of its own; without a slide, 5000 Hz renews the noise value about
      // every 4.4 samples.
      const double base = note.midi < 0 ? 5000.0 : Frequency(note.midi);
      double phase = 0.0, noise = 0.0;
      for (size_t s = start; s < end; ++s) {
        double t = static_cast<double>(s - start) / kSoundSampleRate;
        // A positive slide lowers the pitch over the note: 12 semitones end near half the starting
        // frequency. A negative one raises it.
        double hz = base * std::pow(2.0, -v.slide * (t / length) / 12.0);
        double before = phase;
        phase += hz / kSoundSampleRate;
        phase -= std::floor(phase);
        double value;
        if (v.wave == "square") value = phase < 0.5 ? 1.0 : -1.0;
        else if (v.wave == "triangle") value = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        else if (v.wave == "sine") value = std::sin(kTau * phase);
        else {
          if (phase < before || s == start) {
            seed = seed * 1664525u + 1013904223u;
            noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
          }
          value = noise;
        }
        // Up from silence and back to it inside the note.
        double gain = v.volume * std::min(1.0, t / attack);
        // Counts the samples after this one, so the last sample of a note has gain 0. The
        // divisions by attack and release rely on the parser having refused zero.
        double left = static_cast<double>(end - s - 1) / kSoundSampleRate;
        gain *= std::min(1.0, left / release);
        mix[s] += value * gain;
      }
    }
  }
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767.0));
  return out;
}

double Rms(const std::vector<int16_t>& samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (int16_t v : samples) sum += static_cast<double>(v) * v;
  // Divided by 32768, the size of the most negative sample, so the result cannot exceed 1; Peak
  // uses the same scale.
  return std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}

double Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  // Widened to int before abs, because 32768 does not fit in 16 bits.
  for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak / 32768.0;
}

std::vector<int16_t> Level(const std::vector<int16_t>& samples, double rmsDb) {
  double rms = Rms(samples), peak = Peak(samples);
  // Silent or empty samples have no loudness to scale from, and the division below would be by
  // zero.
  if (rms <= 0.0) return samples;
  double gain = std::pow(10.0, rmsDb / 20.0) / rms;
  // The ceiling wins over the loudness. For a target of -12 dB, samples with RMS 0.1 and peak 0.5
  // ask for a gain of 2.51, which would put the peak at 1.26; the gain drops to 1.78 and the RMS
  // ends at 0.178.
  if (peak * gain > kPeakCeiling) gain = kPeakCeiling / peak;
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] * gain, -32767.0, 32767.0)));
  return out;
}

// Unlike MakeSounds, each piece is parsed, made and written before the next is read, so an error
// in a later source leaves the earlier loops in place.
bool MakeMusic(const std::string& sources, const std::string& out, std::vector<std::string>& written,
               std::string& error) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(sources, ec))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  if (ec) {
    error = "cannot read " + sources + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  fs::create_directories(out, ec);
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    MusicSpec spec;
    spec.name = file.stem().string();
    if (!ParseMusicSpec(text.str(), file.filename().string(), spec, error)) return false;
    // Level scales the finished mix as a whole, so the voices' volumes set their balance and not
    // the final loudness.
    std::vector<uint8_t> bytes = EncodeWav(Level(SynthesiseMusic(spec), kMusicRmsDb), kSoundSampleRate);
    fs::path path = fs::path(out) / (spec.name + ".wav");
    // Written whole beside the target and renamed, so a build never leaves half a file.
    fs::path temporary = path;
    temporary += ".part";
    {
      // The inner block closes the stream before the rename, so the data is flushed and no open
      // handle gets in the way.
      std::ofstream o(temporary, std::ios::binary);
      o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!o) {
        error = "cannot write " + temporary.string();
        return false;
      }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
      error = "cannot write " + path.string() + ": " + ec.message();
      return false;
    }
    written.push_back(path.string());
  }
  return true;
}

}  // namespace tools
