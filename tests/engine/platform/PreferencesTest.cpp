// The preference store when its file is there but cannot be read: it is kept aside, never
// taken for a missing store and written over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestFolder;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(PreferencesUnreadable, IsMovedAsideWithOneErrorLineAndANewStoreIsSaved) {
  // make puts something at the store's path that exists but cannot be read, and runs before the
  // engine is built. needsNonRoot marks a row that relies on permission bits.
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"a folder in its place",
       [](const std::string& path) {
         fs::create_directory(path);
         ASSERT_TRUE(engine::WriteAllBytes(path + "/inside", Bytes("kept")));
       },
       false},
      {"a link that points at itself", [](const std::string& path) { fs::create_symlink(path, path); }, false},
      {"a file without read permission",
       [](const std::string& path) {
         ASSERT_TRUE(engine::WriteAllBytes(path, Bytes("{\"GameButtonAlpha\": 0.5}")));
         fs::permissions(path, fs::perms::none);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // the superuser reads any file
    TestFolder tmp;
    std::string path = tmp / "preferences.json";
    c.make(path);
    engine::Engine e;
    // Attached before the store is opened, otherwise the error line would be missed.
    engine::LogCapture log(e.log);
    e.Module<engine::Platform>().SetPersistentDataPath(tmp.Path());
    auto& prefs = e.Module<engine::Preferences>();
    EXPECT_FALSE(prefs.HasKey("GameButtonAlpha"));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Preference store " + path + " cannot be read; moved aside to"));

    prefs.SetFloat("GameButtonAlpha", 0.25f);
    ASSERT_TRUE(prefs.Save());
    // Still one: saving to the freed path must not report the old trouble again.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    std::vector<fs::path> aside;
    // rfind from position 0 can match only at the start, so this is a prefix test that leaves out
    // the new preferences.json.
    for (auto& entry : fs::directory_iterator(tmp.Path()))
      if (entry.path().filename().string().rfind("preferences.json.unreadable-", 0) == 0) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // Looks at the entry itself. The moved link still points at the store's old path, where the
    // new file now is, so following it would report that file instead.
    fs::file_status kept = fs::symlink_status(aside[0]);
    if (fs::is_directory(kept)) {
      EXPECT_EQ(engine::ReadAllBytes(aside[0].string() + "/inside"), Bytes("kept"));
    }
    EXPECT_TRUE(fs::is_regular_file(path)) << "the new store is a file of its own";
  }
}

TEST(PreferencesUnreadable, IsNeverSavedOverWhenItCannotBeMovedAside) {
  TestFolder tmp;
  // The store gets a subfolder so that write permission can be taken from it alone; TestFolder
  // gives the permission back before deleting.
  std::string folder = tmp / "data";
  fs::create_directory(folder);
  std::string path = folder + "/preferences.json";
  fs::create_directory(path);
  ASSERT_TRUE(engine::WriteAllBytes(path + "/inside", Bytes("kept")));
  // A folder that cannot be renamed into: nothing can be moved aside in it.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // Permission bits do not hold back the superuser, so the move would succeed and there would be
  // nothing to test.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  engine::Engine e;
  engine::LogCapture log(e.log);
  e.Module<engine::Platform>().SetPersistentDataPath(folder);
  auto& prefs = e.Module<engine::Preferences>();
  prefs.SetInt("IsShowRankPanel", 1);
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "could not move it aside"));
  EXPECT_FALSE(prefs.Save());
  // Read through the original path, which shows that the unreadable entry was neither moved nor
  // emptied by the refused save.
  EXPECT_EQ(engine::ReadAllBytes(path + "/inside"), Bytes("kept"));
}

}  // namespace
