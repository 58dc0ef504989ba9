// The command line: what is refused, with which message, and the SIGTERM stop of a real run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/GameBinary.h"
#include "app/Options.h"
#include "content/level/ColorTable.h"
#include "game/level/LevelMapLimits.h"
#include "engine/platform/Json.h"
#include "engine/platform/TestFolder.h"
#include "tools/common/Png.h"
#include "tools/mapcheck/MapCheck.h"

namespace {

// Checks the command-line parser within the test process and the SIGTERM stop in a child process.
// Parse builds an argv from a list of words, runs app::ParseOptions with the output streams
// captured, and hands back the exit code, the error text and the options. An empty exit means the
// arguments were accepted. The allowed levels depend on the assets folder, so a test can pass a
// folder of its own. The last test starts the real binary and reads its exit status as its parent.
struct Parsed {
  std::optional<int> exit;
  std::string err;
  app::Options options;
};

Parsed Parse(std::vector<std::string> args, const std::filesystem::path& assets = QM_SOURCE_ASSETS) {
  // The program name takes the argv[0] place. It goes in before any pointer is taken, because an
  // insert can move the strings and leave earlier pointers dangling.
  args.insert(args.begin(), "quillmark");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  p.exit = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options, assets);
  testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

}  // namespace

TEST(Options, RefusesWhatCannotBeMeant) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--max-seconds", "nan"}, "not a number of seconds"},
      {{"--max-seconds", "1e39"}, "not a number of seconds"},
      {{"--max-seconds", "inf"}, "not a number of seconds"},
      {{"--max-seconds", "-1"}, "not a number of seconds"},
      {{"--max-seconds", "1000001"}, "not a number of seconds"},
      {{"--screenshot-at", "nan"}, "not a number of seconds"},
      {{"--seed", "-1"}, "not a seed"},
      {{"--seed", "18446744073709551616"}, "not a seed"},
      {{"--seed", "1.5"}, "not a seed"},
      {{"--level", "0"}, "there is no level 0 (levels are 1 to 100)"},
      {{"--level", "101"}, "there is no level 101 (levels are 1 to 100)"},
      {{"--level", "100000"}, "there is no level 100000"},
      {{"--demo", "--level", "2"}, "excludes"},
      {{"--sandbox", "--level", "3"}, "excludes"},
      {{"--arena", "--level", "3"}, "excludes"},
      {{"--demo", "--sandbox"}, "excludes"},
      // One number reader for every text: hexadecimal is no number of seconds anywhere.
      {{"--screenshot-at", "0x10"}, "not a number of seconds"},
      {{"--max-seconds", "0x1p3"}, "not a number of seconds"},
      // An empty path names nothing; it must not fall back to the player's own folder.
      {{"--data-dir", ""}, "an empty path names no folder"},
      {{"--trace", ""}, "an empty path names no file"},
      {{"--record", ""}, "an empty path names no file"},
      {{"--screenshot", ""}, "an empty path names no file"},
      {{"--headless", "--frame-times", ""}, "an empty path names no file"},
      {{"--input", ""}, "an empty path names no file"},
      // No output over an input, nor over another output (through another spelling too).
      {{"--input", "run.txt", "--trace", "run.txt"}, "--input and --trace name the same file"},
      {{"--input", "run.txt", "--record", "./run.txt"}, "--input and --record name the same file"},
      {{"--headless", "--frame-times", "f.txt", "--screenshot", "f.txt"}, "--frame-times and --screenshot name the same file"},
      {{"--trace", "out.txt", "--record", "out.txt"}, "--trace and --record name the same file"},
      // Progress is kept in a folder, never in the kernel's trees nor in place of a file.
      {{"--data-dir", "/proc/self"}, "lies in /proc"},
      {{"--data-dir", "/sys/kernel"}, "lies in /sys"},
      {{"--data-dir", "/dev/null"}, "is not a folder"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    Parsed p = Parse(c.args);
    EXPECT_TRUE(p.exit.has_value() && *p.exit != 0) << line;
    EXPECT_NE(p.err.find(c.message), std::string::npos) << line << ": " << p.err;
  }
}

TEST(Options, AcceptsTheEdgesOfEachRange) {
  Parsed p = Parse({"--level", "100", "--max-seconds", "1000000", "--seed", "18446744073709551615"});
  ASSERT_FALSE(p.exit) << p.err;
  EXPECT_EQ(p.options.level, 100);
  EXPECT_FLOAT_EQ(p.options.maxSeconds, 1e6f);
  EXPECT_EQ(p.options.seed, 18446744073709551615u);
  EXPECT_FALSE(Parse({"--level", "1", "--max-seconds", "0", "--seed", "0"}).exit);
  EXPECT_FALSE(Parse({"--sandbox", "--arena"}).exit) << "the arena is part of the sandbox";
  EXPECT_FALSE(Parse({"--input", "a.txt", "--headless", "--frame-times", "a.txt"}).exit) << "two reads of one file";
  EXPECT_FALSE(Parse({"--data-dir", "/processes/saves", "--screenshot-at", "+1.5e1"}).exit);
}

TEST(Options, TheHighestLevelIsTheHighestMapPresent) {
  testing_support::TestFolder folder;
  std::filesystem::create_directories(folder / "Levels");
  for (const char* name : {"level_1.png", "level_7.png", "level_07.png", "level_900.txt", "level_x.png"})
    std::ofstream(std::filesystem::path(folder / "Levels") / name) << "";
  // Neither level_900.txt, with its other extension, nor level_x.png, without a number, may raise
  // the result above 7.
  EXPECT_EQ(app::HighestLevel(folder.Path()), 7);
  EXPECT_EQ(app::HighestLevel(QM_SOURCE_ASSETS), 100);
  EXPECT_FALSE(Parse({"--level", "7"}, folder.Path()).exit);
  EXPECT_NE(Parse({"--level", "8"}, folder.Path()).err.find("levels are 1 to 7"), std::string::npos);
}

namespace {

// Starts `binary` headless on level 1 with a long time limit, sends it SIGTERM once the level is
// under way (it reports the player's place every game second) and returns the failures: it must
// print its outcome and exit 143 within `bound` seconds of the signal instead of playing on.
std::string StopALevelRun(const std::string& binary, const testing_support::TestFolder& folder, double bound) {
  const std::string out = folder / "out.txt", err = folder / "err.txt", data = folder / "data";
  pid_t pid = ::fork();
  if (pid < 0) return "cannot fork";
  if (pid == 0) {
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execl(binary.c_str(), binary.c_str(), "--headless", "--level", "1", "--max-seconds", "100000", "--data-dir",
            data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  bool underWay = false;
  int status = 0;
  for (int i = 0; i < 1200 && !underWay; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return "the game ended before the signal: " + testing_support::TailOfFile(err);
    std::ifstream log(err);
    std::string text((std::istreambuf_iterator<char>(log)), {});
    underWay = text.find("player at") != std::string::npos;
    if (!underWay) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto sent = std::chrono::steady_clock::now();
  if (::kill(pid, SIGTERM) != 0) return "cannot signal the game";
  if (::waitpid(pid, &status, 0) != pid) return "cannot wait for the game";
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  std::string failures;
  if (!underWay) failures += "the level never got under way\n";
  if (!WIFEXITED(status)) failures += "ended by the signal instead of stopping\n";
  else if (WEXITSTATUS(status) != 143) failures += "exit status " + std::to_string(WEXITSTATUS(status)) + "\n";
  if (took > bound) failures += "stopped " + std::to_string(took) + " s after the signal\n";
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  if (line.find("\"result\":\"stopped\"") == std::string::npos) failures += "outcome: " + line + "\n";
  return failures;
}

// A level map as heavy as the game still plays: 1024 x 128 cells, the lower 39 rows ground,
// and on it a row of walkers and one of coins, 500 of each (the cap of one kind).
tools::Image HeavyMap(const content::ColorTable& table) {
  auto colour = [&](std::string_view name) {
    const int row = table.FindTemplate(name);
    EXPECT_GE(row, 0) << name;
    return row < 0 ? tools::Rgba{} : tools::ToRgba(table.rows[static_cast<size_t>(row)].color);
  };
  constexpr int kWidth = 1024, kHeight = 128, kGroundRows = 39;
  tools::Image map(kWidth, kHeight);
  for (int row = kHeight - kGroundRows; row < kHeight; ++row)
    for (int x = 0; x < kWidth; ++x) map.At(x, row) = colour(content::templates::kGround);
  const int top = kHeight - kGroundRows - 1;
  const std::pair<std::string_view, int> kinds[] = {{"Enemy_1", top}, {content::templates::kCoin, top - 4}};
  for (const auto& [name, row] : kinds)
    for (int i = 0; i < game::kMaxObjectsOfAKind; ++i) map.At(40 + i * 2 % 960, row - i * 2 / 960) = colour(name);
  map.At(4, top) = colour(content::templates::kPlayerStart);
  map.At(kWidth - 4, top) = colour(content::templates::kFinishPoint);
  return map;
}

}  // namespace

TEST(SessionBinary, SigtermEndsTheRunAtTheNextFrame) {
  testing_support::TestFolder folder;
  EXPECT_EQ(StopALevelRun(QM_BINARY, folder, 10.0), "");
}

TEST(SessionBinary, SigtermStopsARunOnAMapAsHeavyAsAllowedWithinAFrame) {
  // The game beside an assets folder of its own, whose level 1 is the heavy map; every other
  // file is the shipped one.
  testing_support::TestFolder folder;
  namespace fs = std::filesystem;
  const fs::path source = QM_SOURCE_ASSETS, assets = folder / "assets", binary = folder / "quillmark";
  fs::create_directories(assets / "Levels");
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "Levels") fs::create_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(source / "Levels"))
    if (entry.path().filename() != "level_1.png") fs::create_symlink(entry.path(), assets / "Levels" / entry.path().filename());
  content::ColorTable table;
  std::vector<std::string> errors;
  ASSERT_TRUE(content::ReadColorTableFile(source / "ColorTable.json", table, errors)) << errors.size();
  std::string error;
  ASSERT_TRUE(tools::SavePng(assets / "Levels" / "level_1.png", HeavyMap(table), error)) << error;
  std::error_code ec;
  fs::create_hard_link(QM_BINARY, binary, ec);
  if (ec) fs::copy_file(QM_BINARY, binary);
  fs::permissions(binary, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(StopALevelRun(binary, folder, 10.0), "");
  // The map was played, not refused: the run reported the player's place on it.
  std::ifstream log(folder / "err.txt");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(text.find("cannot be played"), std::string::npos) << testing_support::TailOfFile(folder / "err.txt");
}
