// The shipped sound files: every effect the game needs, six music loops of the right length
// that loop without a click, loudness levelled within each group and no sample clipped; the
// browser's Ogg Vorbis copies of the loops decode to the same length and loudness; and the
// music source format's checks.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "content/Sounds.h"
#include "engine/platform/Platform.h"
#include "tools/soundgen/SoundGen.h"

namespace {

namespace fs = std::filesystem;

// The samples of a 16-bit mono WAV file as the sound maker writes it.
std::vector<int16_t> ReadWav(const fs::path& path, int& rate) {
  // A missing or unreadable file yields no bytes, so it fails the size check below and returns an
  // empty vector. In that case rate keeps the caller's value, which is why callers start it at 0.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_GT(bytes.size(), 44u) << path;
  if (bytes.size() <= 44) return {};
  // Joins four bytes, lowest first: 44 AC 00 00 in hex is 0x44 + 0xAC * 256 = 44100. Each byte
  // goes through uint8_t because a plain char may be negative and would smear its sign over the
  // higher bits. The top byte is widened to uint32_t before the shift, since 24 places could push
  // an int into its sign bit.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
  };
  rate = static_cast<int>(u32(24));
  // Two bytes make a sample, so the division drops an odd byte at the end and the loop never reads
  // past the data.
  std::vector<int16_t> samples((bytes.size() - 44) / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * i]) | static_cast<uint8_t>(bytes[45 + 2 * i]) << 8);
  return samples;
}

// Takes an amplitude, not a power, hence the factor 20: 1.0 gives 0 dB and 0.5 about -6 dB. Zero
// gives minus infinity, so a silent file fails the loudness check instead of slipping through.
double Db(double v) { return 20.0 * std::log10(v); }

// Loudness may miss the target by 3 dB either way, while the peak has a hard ceiling with 1e-4 of
// slack, about three 16-bit steps.
void ExpectLevelled(const fs::path& path, const std::vector<int16_t>& samples, double targetDb) {
  EXPECT_NEAR(Db(tools::Rms(samples)), targetDb, 3.0) << path << ": loudness";
  EXPECT_LE(tools::Peak(samples), tools::kPeakCeiling + 1e-4) << path << ": peak";
  // -32767 counts as clipped along with the two true limits, because a symmetric clamp stops
  // there. The break keeps a badly clipped file to one failure instead of one for each sample.
  for (int16_t v : samples)
    if (v == 32767 || v == -32768 || v == -32767) {
      ADD_FAILURE() << path << " clips";
      break;
    }
}

TEST(SoundFiles, EveryEffectIsThereLevelledAndUnclipped) {
  const fs::path folder = fs::path(QM_SOURCE_ASSETS) / "sounds";
  for (const char* name : {"jump", "land", "dash", "attack_1", "attack_2", "attack_3", "attack_4", "hit",
                           "critical_hit", "player_hurt", "enemy_hurt", "enemy_death", "coin", "mana", "heal",
                           "barrel_break", "chest_open", "jump_pad", "checkpoint", "cage_open", "button_click",
                           "level_won", "level_lost"}) {
    fs::path path = folder / (std::string(name) + ".wav");
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    int rate = 0;
    ExpectLevelled(path, ReadWav(path, rate), tools::kEffectRmsDb);
  }
}

TEST(SoundFiles, MusicLoopsLastTwentyToFortySecondsAndMeetThemselvesWithoutAClick) {
  engine::Engine e;
  const fs::path folder = fs::path(e.Module<engine::Platform>().PackagedFolders().at(0)) / "music";
  std::vector<std::string> names = content::WorldMusicNames();
  // The menu piece is added to the world pieces so that it meets the same length, loudness and
  // seam limits.
  names.push_back(content::kMenuMusic);
  for (const std::string& name : names) {
    fs::path path = folder / (name + ".wav");
    ASSERT_TRUE(fs::is_regular_file(path)) << path << " (made by the build)";
    int rate = 0;
    std::vector<int16_t> samples = ReadWav(path, rate);
    // A file too short to hold samples leaves rate at 0. Stopping here keeps that case from
    // dividing by zero and from calling back() and front() on an empty vector.
    ASSERT_GT(rate, 0);
    double seconds = static_cast<double>(samples.size()) / rate;
    EXPECT_GE(seconds, 20.0) << path;
    EXPECT_LE(seconds, 40.0) << path;
    ExpectLevelled(path, samples, tools::kMusicRmsDb);
    // The step from the last sample back to the first is no bigger than a quiet sample.
    EXPECT_LT(std::abs(samples.back() - samples.front()), 200) << path;
  }
}

TEST(SoundFiles, TheBrowsersOggLoopsDecodeToTheLevelledLoops) {
  // Decoded by the mixer the browser build uses, into the WAV files' own format.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  // The mixer converts what it loads to the format opened here. Mono 16-bit at the sound maker's
  // rate is what lets the decoded bytes below be counted and measured like WAV samples.
  ASSERT_EQ(Mix_OpenAudio(tools::kSoundSampleRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  engine::Engine e;
  const fs::path wavs = fs::path(e.Module<engine::Platform>().PackagedFolders().at(0)) / "music";
  std::vector<std::string> names = content::WorldMusicNames();
  names.push_back(content::kMenuMusic);
  uintmax_t bytes = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path ogg = fs::path(QM_WEB_MUSIC) / (name + ".ogg");
    ASSERT_TRUE(fs::is_regular_file(ogg)) << ogg << " (made by the build)";
    bytes += fs::file_size(ogg);
    int rate = 0;
    std::vector<int16_t> wav = ReadWav(wavs / (name + ".wav"), rate);
    // Mix_LoadWAV decodes the whole file into memory at once, which gives the test the samples
    // themselves.
    Mix_Chunk* chunk = Mix_LoadWAV(ogg.string().c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // alen counts bytes, so half of it is the number of samples. They are copied out before
    // Mix_FreeChunk, which releases the buffer abuf points to.
    std::vector<int16_t> decoded(chunk->alen / 2);
    std::memcpy(decoded.data(), chunk->abuf, decoded.size() * 2);
    Mix_FreeChunk(chunk);
    // Both lengths are divided by the WAV's rate, so they compare as seconds only while the mixer
    // is opened at that same rate.
    EXPECT_NEAR(static_cast<double>(decoded.size()) / rate, static_cast<double>(wav.size()) / rate, 0.05)
        << "the same length, so the loop still meets itself";
    // 1 dB is about 12 percent in amplitude.
    EXPECT_NEAR(Db(tools::Rms(decoded)), Db(tools::Rms(wav)), 1.0) << "levelled as the WAV";
    // Lossy coding can lift peaks above those of the source, so the limit here is just under full
    // scale and not kPeakCeiling.
    EXPECT_LT(tools::Peak(decoded), 0.999) << "no sample clipped";
  }
  // A tenth of the WAV files' bytes, or less: what keeps the browser's downloads small.
  EXPECT_LT(bytes, 1'200'000u);
  // Teardown runs in reverse: the mixer closes its device before the audio subsystem under it
  // stops.
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(MusicSource, RejectsBadPiecesNamingFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const char* voice = "voice a square 0.5 0.01 0.05\nnotes C4/4\n";
  // Faults in one line carry that line's number, but faults of the whole piece show only at the
  // end and carry the number after the last line. The single line "bars 4" is therefore reported
  // at 2, and two voices of 0.6, adding up to 1.2, at 7 after six lines.
  for (const Case& c : {
           Case{"tempo 90\nbars 4\n", "m.txt:1: tempo must lie in [100, 140]"},
           Case{"tempo 120\nbars 0\n", "m.txt:2: bars must lie in [1, 64]"},
           Case{"tempo 120\nbars 4\nnotes C4/1\n", "m.txt:3: notes before any voice"},
           Case{"tempo 120\nbars 4\nvoice a saw 0.5 0.01 0.05\n", "m.txt:3: unknown wave \"saw\""},
           Case{"tempo 120\nbars 4\nvoice a sine 0.5 0 0.05\n", "m.txt:3: attack and release must be above 0"},
           Case{"tempo 120\nbars 4\nvoice a sine 0.5 0.01 0.05\nnotes H4/1\n", "m.txt:4: unknown note \"H4\""},
           Case{"tempo 120\nbars 4\nvoice a sine 0.5 0.01 0.05\nnotes C4\n", "m.txt:4: \"C4\" needs a length"},
           Case{"tempo 120\nbars 4\nvoice a sine 0.5 0.01 0.05\nnotes C4/3\n",
                "m.txt:5: the notes of voice \"a\" must fill the 4 bars a whole number of times"},
           Case{"tempo 120\nbars 4\nvoice a sine 0.6 0.01 0.05\nnotes C4/4\nvoice b sine 0.6 0.01 0.05\nnotes C4/4\n",
                "m.txt:7: the voices' volumes add up to more than 1"},
           Case{"bars 4\n", "m.txt:2: the piece needs a tempo and bars"},
       }) {
    tools::MusicSpec spec;
    std::string error;
    EXPECT_FALSE(tools::ParseMusicSpec(c.text, "m.txt", spec, error)) << c.text;
    // rfind with position 0 can match only at the start, so this is a prefix test: the message may
    // go on after the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  tools::MusicSpec spec;
  std::string error;
  ASSERT_TRUE(tools::ParseMusicSpec(std::string("tempo 120 # comment\nbars 4\n") + voice +
                                        "voice b noise 0.2 0.001 0.02\nnotes x/0.5 -/0.5 F#5/1\n",
                                    "m.txt", spec, error))
      << error;
  // An assertion, because the next line indexes the second voice.
  ASSERT_EQ(spec.voices.size(), 2u);
  // The rest "-" takes up an entry of its own, which puts F#5 at index 2. With C4 as 60, C5 is 72
  // and F#5 six semitones higher, 78.
  EXPECT_EQ(spec.voices[1].notes[2].midi, 78) << "F#5 is a sharp, not a comment";
  std::vector<int16_t> samples = tools::SynthesiseMusic(spec);
  EXPECT_EQ(samples.size(), static_cast<size_t>(8 * tools::kSoundSampleRate)) << "4 bars at 120 bpm: 8 s";
  // The piece has a noise voice, so this also requires the noise to come out identical on every
  // run.
  EXPECT_EQ(samples, tools::SynthesiseMusic(spec)) << "the same every time";
}

}  // namespace
