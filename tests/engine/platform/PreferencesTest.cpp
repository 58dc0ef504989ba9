// The preference store when its file is there but cannot be read: it is kept aside, never
// taken for a missing store and written over.
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
