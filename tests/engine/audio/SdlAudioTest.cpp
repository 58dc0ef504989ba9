// Sound through the SDL mixer: the level that reaches the device follows the groups' decibels,
// files and code-made clips load, and a missing device is one warning and silence.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/TestFolder.h"
#include "engine/sdl/SdlAudio.h"

namespace {

using engine::sdl::SdlAudioBackend;
using testing_support::ScopedEnv;

double Db(double v) { return 20.0 * std::log10(v); }

// A second of a 440 Hz sine at half scale.
std::shared_ptr<engine::AudioClip> Tone() {
  std::vector<int16_t> samples(22050);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(16384.0 * std::sin(6.283185307179586 * 440.0 * i / 22050.0)));
  return engine::AudioClip::FromSamples("tone", std::move(samples), 22050);
}

// The output level over the next stretch of mixed sound. The device plays in real time, so
// this waits for it; the limit is generous for a loaded machine.
SdlAudioBackend::Level Measure(SdlAudioBackend& backend) {
  for (int pass = 0; pass < 2; ++pass) {  // the first pass lets a buffer mixed before the change go by
    backend.ResetOutputLevel();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (backend.OutputLevel().frames < 8192 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return backend.OutputLevel();
}

TEST(SdlAudio, WithoutADeviceOneWarningAndNoBackend) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::Log log;
  engine::LogCapture capture(log);
  EXPECT_EQ(SdlAudioBackend::Open(log), nullptr);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(capture.ContainsPart(engine::LogLevel::Warning, "No audio device, playing without sound: "));
}

TEST(SdlAudio, MixerVolumeIs128TimesTheGain) {
  struct Case {
    float db;
    int volume;
  };
  for (Case c : {Case{0, 128}, Case{-6.0206f, 64}, Case{-20, 13}, Case{-45, 1}, Case{-79.9f, 0}, Case{-80, 0},
                 Case{6, 128}})
    EXPECT_EQ(SdlAudioBackend::MixerVolume(engine::DecibelsToLinear(c.db)), c.volume) << c.db;
}

TEST(SdlAudio, TheOutputLevelFollowsTheGroupVolumeAndFilesLoad) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  engine::Engine e;
  engine::LogCapture log(e.log);
  auto opened = SdlAudioBackend::Open(e.log);
  ASSERT_NE(opened, nullptr) << "the dummy device opens";
  SdlAudioBackend& backend = *opened;
  auto& audio = engine::AudioSystem::Of(e);
  audio.SetBackend(std::move(opened));
  auto mixer = engine::AudioMixer::Create();
  auto music = mixer->AddGroup("Music");
  mixer->ExposeVolume("Music", music);

  auto& source = e.CreateObject("Music").AddBehaviourWith<engine::AudioSource>([&](engine::AudioSource& s) {
    s.playOnAwake = false;
    s.loop = true;
    s.outputAudioMixerGroup = music;
    s.clip = audio.AddClip(Tone());
  });
  source.Play();
  ASSERT_TRUE(source.isPlaying());
  double full = Measure(backend).rms;
  EXPECT_NEAR(Db(full), Db(0.5 / std::sqrt(2.0)), 1.0);
  mixer->SetFloat("Music", -20.0f);
  audio.RefreshVolumes();
  EXPECT_NEAR(Db(Measure(backend).rms) - Db(full), -20.0, 1.0);
  mixer->SetFloat("Music", -80.0f);
  audio.RefreshVolumes();
  EXPECT_EQ(Measure(backend).peak, 0.0) << "-80 dB is silence";
  source.Stop();
  EXPECT_FALSE(source.isPlaying());

  EXPECT_NE(audio.LoadClip(std::string(QM_SOURCE_ASSETS) + "/sounds/jump.wav"), nullptr);
  EXPECT_EQ(audio.LoadClip(std::string(QM_SOURCE_ASSETS) + "/ColorTable.json"), nullptr);
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Audio clip could not be decoded: "));
}

}  // namespace
