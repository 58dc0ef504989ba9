// The command line: what is refused, with which message, and the SIGTERM stop of a real run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "engine/platform/Json.h"
#include "engine/platform/TestFolder.h"

namespace {

struct Parsed {
  std::optional<int> exit;
  std::string err;
  app::Options options;
};

Parsed Parse(std::vector<std::string> args, const std::filesystem::path& assets = QM_SOURCE_ASSETS) {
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
  EXPECT_EQ(app::HighestLevel(folder.Path()), 7);
  EXPECT_EQ(app::HighestLevel(QM_SOURCE_ASSETS), 100);
  EXPECT_FALSE(Parse({"--level", "7"}, folder.Path()).exit);
  EXPECT_NE(Parse({"--level", "8"}, folder.Path()).err.find("levels are 1 to 7"), std::string::npos);
}

TEST(SessionBinary, SigtermEndsTheRunAtTheNextFrame) {
  // A run with a long time limit, stopped a moment after it started: it prints its outcome and
  // exits 143 at once instead of playing on.
  testing_support::TestFolder folder;
  const std::string out = folder / "out.txt", err = folder / "err.txt";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string data = folder / "data";
    ::execl(QM_BINARY, QM_BINARY, "--headless", "--level", "1", "--max-seconds", "100000", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Wait until the run is under way: it reports the player's place every game second.
  for (int i = 0; i < 600; ++i) {
    std::ifstream log(err);
    std::string text((std::istreambuf_iterator<char>(log)), {});
    if (text.find("player at") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 143);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(engine::Json::Parse(line)["result"].AsString(), "stopped") << line;
}
