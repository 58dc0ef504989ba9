// The preference store when its file is there but cannot be read: it is kept aside, never
// taken for a missing store and written over.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TestFolder.h"
#include "engine/platform/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildChecks;
using testing_support::RunUnprivileged;
using testing_support::TestFolder;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(PreferencesUnreadable, IsMovedAsideWithOneErrorLineAndANewStoreIsSaved) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
  };
  const Case cases[] = {
      {"a folder in its place",
       [](const std::string& path) {
         fs::create_directory(path);
         ASSERT_TRUE(engine::WriteAllBytes(path + "/inside", Bytes("kept")));
       }},
      {"a link that points at itself", [](const std::string& path) { fs::create_symlink(path, path); }},
      {"a file without read permission",
       [](const std::string& path) {
         ASSERT_TRUE(engine::WriteAllBytes(path, Bytes("{\"GameButtonAlpha\": 0.5}")));
         fs::permissions(path, fs::perms::none);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder tmp;
    std::string path = tmp / "preferences.json";
    c.make(path);
    // In a child as an ordinary user: the superuser would read the file without permission.
    std::optional<std::string> report = RunUnprivileged(tmp.Path(), [&]() -> std::optional<std::string> {
      ChildChecks checks;
      engine::Engine e;
      engine::LogCapture log(e.log);
      e.Module<engine::Platform>().SetPersistentDataPath(tmp.Path());
      auto& prefs = e.Module<engine::Preferences>();
      checks.Check(!prefs.HasKey("GameButtonAlpha"), "the unreadable store's key was read");
      checks.Check(log.CountLevel(engine::LogLevel::Error) == 1,
                   "error lines on loading: " + std::to_string(log.CountLevel(engine::LogLevel::Error)));
      checks.Check(log.ContainsPart(engine::LogLevel::Error, "Preference store " + path + " cannot be read; moved aside to"),
                   "no error line saying the store was moved aside");
      prefs.SetFloat("GameButtonAlpha", 0.25f);
      checks.Check(prefs.Save(), "the new store was not saved");
      checks.Check(log.CountLevel(engine::LogLevel::Error) == 1,
                   "error lines after saving: " + std::to_string(log.CountLevel(engine::LogLevel::Error)));
      std::vector<fs::path> aside;
      for (auto& entry : fs::directory_iterator(tmp.Path()))
        if (entry.path().filename().string().rfind("preferences.json.unreadable-", 0) == 0) aside.push_back(entry.path());
      checks.Check(aside.size() == 1u, "stores moved aside: " + std::to_string(aside.size()));
      if (aside.size() == 1u && fs::is_directory(fs::symlink_status(aside[0])))
        checks.Check(engine::ReadAllBytes(aside[0].string() + "/inside") == Bytes("kept"), "the folder's file was lost");
      checks.Check(fs::is_regular_file(path), "the new store is not a file of its own");
      return checks.failures;
    });
    ASSERT_TRUE(report) << "the child could not become an ordinary user";
    EXPECT_EQ(*report, "");
  }
}

TEST(PreferencesUnreadable, IsNeverSavedOverWhenItCannotBeMovedAside) {
  TestFolder tmp;
  std::string folder = tmp / "data";
  fs::create_directory(folder);
  std::string path = folder + "/preferences.json";
  fs::create_directory(path);
  ASSERT_TRUE(engine::WriteAllBytes(path + "/inside", Bytes("kept")));
  // A folder that cannot be renamed into: nothing can be moved aside in it (for an ordinary
  // user; the superuser writes into any folder, so the store is opened in a child as one).
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  std::optional<std::string> report = RunUnprivileged(tmp.Path(), [&]() -> std::optional<std::string> {
    ChildChecks checks;
    engine::Engine e;
    engine::LogCapture log(e.log);
    e.Module<engine::Platform>().SetPersistentDataPath(folder);
    auto& prefs = e.Module<engine::Preferences>();
    prefs.SetInt("IsShowRankPanel", 1);
    checks.Check(log.ContainsPart(engine::LogLevel::Error, "could not move it aside"),
                 "no error line saying the store could not be moved aside");
    checks.Check(!prefs.Save(), "the store was saved over");
    checks.Check(engine::ReadAllBytes(path + "/inside") == Bytes("kept"), "the folder's file was lost");
    return checks.failures;
  });
  ASSERT_TRUE(report) << "the child could not become an ordinary user";
  EXPECT_EQ(*report, "");
}

// Files that once crashed or hung every start: nesting past any stack, a store far larger
// than the game writes, and a pipe, which a plain open would wait on for ever. Each is moved
// aside with one error line and the game starts from defaults, at once.
TEST(PreferencesDamaged, DeepNestingOversizeAndPipesAreMovedAsideWithoutWaiting) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* line;   // the error line's start after the path
    const char* aside;  // the name it is kept under
  };
  auto write = [](std::string text) {
    return [text](const std::string& path) { ASSERT_TRUE(engine::WriteAllText(path, text)); };
  };
  std::string objects;
  for (int i = 0; i < 20000; ++i) objects += "{\"a\":";
  objects += "1" + std::string(20000, '}');
  const Case cases[] = {
      {"20,000 nested arrays", write(std::string(20000, '[') + std::string(20000, ']')), " is damaged (",
       "preferences.json.damaged-"},
      {"20,000 nested objects", write(objects), " is damaged (", "preferences.json.damaged-"},
      {"a store over its cap",
       write("{\"GameButtonAlpha\": 0.5}" + std::string(engine::Preferences::kMaxFileBytes, ' ')),
       " is damaged (larger than 4194304 bytes)", "preferences.json.damaged-"},
      {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, " cannot be read",
       "preferences.json.unreadable-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder tmp;
    std::string path = tmp / "preferences.json";
    c.make(path);
    engine::Engine e;
    e.log.echoToStderr = false;
    engine::LogCapture log(e.log);
    e.Module<engine::Platform>().SetPersistentDataPath(tmp.Path());
    auto& prefs = e.Module<engine::Preferences>();
    auto load = std::async(std::launch::async, [&] { return prefs.HasKey("GameButtonAlpha"); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Let a reader that waits on the pipe go, so the test fails instead of hanging.
      int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ADD_FAILURE() << "the store was still being read after 10 s";
    }
    EXPECT_FALSE(load.get());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Preference store " + path + c.line));
    int aside = 0;
    for (auto& entry : fs::directory_iterator(tmp.Path()))
      if (entry.path().filename().string().rfind(c.aside, 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  }
}

// A write stopped between its temporary file and the rename leaves the temporary behind; the
// next start removes those nobody has written to for a few seconds.
TEST(PreferencesFile, UnfinishedWritesLeftBehindAreRemovedAtStart) {
  TestFolder tmp;
  std::vector<std::string> stale = {tmp / "preferences.json.tmp-Ab12Cd", tmp / "preferences.json.tmp-x9Y8z7"};
  std::string young = tmp / "preferences.json.tmp-Young1", other = tmp / "notes.json.tmp-Ab12Cd";
  for (const std::string& file : stale) {
    ASSERT_TRUE(engine::WriteAllText(file, "{\"GameButtonAlpha\": 0.5"));
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  }
  ASSERT_TRUE(engine::WriteAllText(young, "{"));
  ASSERT_TRUE(engine::WriteAllText(other, "{"));
  fs::last_write_time(other, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  ASSERT_TRUE(engine::WriteAllText(tmp / "preferences.json", "{\"GameButtonAlpha\": 0.25}"));
  engine::Engine e;
  e.log.echoToStderr = false;
  engine::LogCapture log(e.log);
  e.Module<engine::Platform>().SetPersistentDataPath(tmp.Path());
  EXPECT_FLOAT_EQ(e.Module<engine::Preferences>().GetFloat("GameButtonAlpha"), 0.25f);
  for (const std::string& file : stale) {
    EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Removed the unfinished preference store " + file));
  }
  EXPECT_TRUE(fs::exists(young)) << "another game's write may be under way";
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
