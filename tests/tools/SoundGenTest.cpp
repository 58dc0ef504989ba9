// The sound maker: its parameter lists, the synthesis and the WAV files it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/soundgen/SoundGen.h"

namespace {

TEST(SoundGen, RejectsBadLinesNamingFileAndLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  for (const Case& c : {Case{"a square 440", "expected: name wave"},
                        Case{"a saw 440 440 0.1 0 0.05 0.5", "unknown wave \"saw\""},
                        Case{"a sine 440 440 0 0 0 0.5", "seconds must lie in (0, 10]"},
                        Case{"a sine 0 440 0.1 0 0.05 0.5", "pitches must lie in"},
                        Case{"a sine 440 440 0.1 0.08 0.05 0.5", "attack and release must fit"},
                        Case{"a sine 440 440 0.1 0 0.05 1.5", "volume must lie in (0, 1]"},
                        Case{"a sine 440 440 0.1 0 0.05 0.5 6", "vibrato needs a rate and a depth"},
                        Case{"a sine 440 440 0.1 0 0.05 0.5 6 0.1 x", "unexpected \"x\""}}) {
    std::vector<tools::SoundSpec> specs;
    std::string error;
    EXPECT_FALSE(tools::ParseSoundSpecs(std::string("# comment\n\n") + c.line + "\n", "fx.txt", specs, error)) << c.line;
    EXPECT_EQ(error.rfind("fx.txt:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // Both lines are valid alone and differ in wave, so only the repeated name can cause the
  // failure, reported at the second use.
  std::vector<tools::SoundSpec> specs;
  std::string error;
  EXPECT_FALSE(tools::ParseSoundSpecs("a sine 440 440 0.1 0 0.05 0.5\na noise 440 440 0.1 0 0.05 0.5\n", "fx.txt",
                                      specs, error));
  EXPECT_EQ(error, "fx.txt:2: \"a\" is made twice");
}

TEST(SoundGen, SynthesisHasTheLengthEnvelopeAndVolumeAsked) {
  tools::SoundSpec s{"tone", "square", 440, 440, 0.5f, 0.1f, 0.1f, 0.5f};
  std::vector<int16_t> samples = tools::Synthesise(s);
  ASSERT_EQ(samples.size(), static_cast<size_t>(tools::kSoundSampleRate / 2));
  // A square wave holds its full level between attack and release, so the loudest sample is the
  // volume times full scale: 0.5 * 32767 = 16383.5, with 2 allowed for rounding.
  int peak = 0;
  for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_NEAR(peak, 0.5 * 32767, 2);
  EXPECT_EQ(samples.front(), 0) << "the attack starts from silence";
  EXPECT_LT(std::abs(samples.back()), 100) << "the release ends near silence";
  // Noise is the wave most easily made unrepeatable: a generator carrying state from one call to
  // the next would fail here, and the byte comparison of committed files depends on repeatable
  // output.
  for (const char* wave : {"triangle", "sine", "noise"}) {
    s.wave = wave;
    EXPECT_EQ(tools::Synthesise(s), tools::Synthesise(s)) << wave << " is the same every time";
  }
}

TEST(SoundGen, WritesPlayableWavFilesForEveryCommittedEffect) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path out = fs::temp_directory_path() / ("qm-sounds-" + std::to_string(::getpid()));
  std::vector<std::string> written;
  std::string error;
  ASSERT_TRUE(tools::MakeSounds(std::string(QM_SOURCE_ASSETS) + "/../tools/soundgen/sounds", out.string(), written,
                                error))
      << error;
  EXPECT_GE(written.size(), 10u);
  for (const std::string& path : written) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 44 bytes is the header alone, so a file must also hold sound data. Stopping here also
    // protects the substr calls below, which throw when the start lies past the end.
    ASSERT_GT(bytes.size(), 44u) << path;
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // The committed file is the tool's output byte for byte.
    std::ifstream committed(std::string(QM_SOURCE_ASSETS) + "/sounds/" + fs::path(path).filename().string(),
                            std::ios::binary);
    // A missing committed file reads as an empty string, which can't equal more than 44 bytes, so
    // it fails the comparison too.
    std::string kept((std::istreambuf_iterator<char>(committed)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(kept == bytes) << path << " is out of date: run qm_soundgen";
  }
  fs::remove_all(out);
}

}  // namespace
