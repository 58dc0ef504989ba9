#include "tools/soundgen/SoundGen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace tools {

namespace fs = std::filesystem;

bool ParseSoundSpecs(const std::string& text, const std::string& fileName, std::vector<SoundSpec>& out,
                     std::string& error) {
  static const std::set<std::string> kWaves = {"square", "triangle", "sine", "noise"};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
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
    if (!(s.seconds > 0.0f && s.seconds <= 10.0f)) return fail("seconds must lie in (0, 10]");
    if (!(s.fromHz > 0.0f && s.toHz > 0.0f && s.fromHz < 20000.0f && s.toHz < 20000.0f))
      return fail("pitches must lie in (0, 20000) Hz");
    if (s.attack < 0.0f || s.release < 0.0f || s.attack + s.release > s.seconds)
      return fail("attack and release must fit in the effect");
    if (!(s.volume > 0.0f && s.volume <= 1.0f)) return fail("volume must lie in (0, 1]");
    for (const SoundSpec& o : out)
      if (o.name == s.name) return fail("\"" + s.name + "\" is made twice");
    out.push_back(s);
  }
  return true;
}

std::vector<int16_t> Synthesise(const SoundSpec& s) {
  const int n = static_cast<int>(std::lround(s.seconds * kSoundSampleRate));
  std::vector<int16_t> samples(static_cast<size_t>(n));
  double phase = 0.0;
  uint32_t seed = 0x2545f491u;
  double noise = 0.0;
  constexpr double kTau = 6.283185307179586;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSoundSampleRate;
    double k = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    // Exponential slide: equal musical steps over the effect.
    double hz = s.fromHz * std::pow(static_cast<double>(s.toHz) / s.fromHz, k);
    if (s.vibratoHz > 0.0f) hz *= 1.0 + s.vibratoDepth * std::sin(kTau * s.vibratoHz * t);
    double before = phase;
    phase += hz / kSoundSampleRate;
    phase -= std::floor(phase);
    double v = 0.0;
    if (s.wave == "square") {
      v = phase < 0.5 ? 1.0 : -1.0;
    } else if (s.wave == "triangle") {
      v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    } else if (s.wave == "sine") {
      v = std::sin(kTau * phase);
    } else {
      // A new noise value each time the phase wraps (the pitch sets the grain).
      if (phase < before || i == 0) {
        seed = seed * 1664525u + 1013904223u;
        noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
      }
      v = noise;
    }
    double gain = s.volume;
    if (s.attack > 0.0f && t < s.attack) gain *= t / s.attack;
    double left = s.seconds - t;
    if (s.release > 0.0f && left < s.release) gain *= std::max(0.0, left / s.release);
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0));
  }
  return samples;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  std::vector<uint8_t> out;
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
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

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
  std::sort(files.begin(), files.end());
  std::vector<SoundSpec> specs;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (!ParseSoundSpecs(text.str(), file.filename().string(), specs, error)) return false;
  }
  fs::create_directories(out, ec);
  for (const SoundSpec& s : specs) {
    std::vector<uint8_t> bytes = EncodeWav(Synthesise(s), kSoundSampleRate);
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

}  // namespace tools
