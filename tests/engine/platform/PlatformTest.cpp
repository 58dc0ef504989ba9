/*
 * Checks the platform module, the file helpers and the preference store against real files. Tests
 * that need a module build their own Engine and ask it for Platform or Preferences; those that
 * write do so inside a TestFolder that is removed afterwards. Where a test needs a certain folder,
 * it sets it on Platform before Preferences is first asked for, because the store is opened from
 * that folder. Results are checked both through the API and by listing or reading what is left on
 * disk.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TestFolder.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TestFolder;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Sorted because directory_iterator gives entries in no fixed order. Lists one level only, so a
// test can compare the whole folder with a literal list and notice stray files.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PlatformDataFolder, ChoosesFolderByPrecedenceAndCreatesIt) {
  TestFolder tmp;
  // For the three environment values nullopt means unset and an empty string means set but empty;
  // the last row depends on that difference.
  struct Case {
    const char* name;
    std::optional<std::string> dataDir, envDir, xdg, home;
    std::string expected;
  };
  // Each of the first three rows drops the source that won the row before, so the next one must
  // take over. The flag and QUILLMARK_DATA_DIR are used as they stand, while the other two get a
  // subfolder added.
  std::vector<Case> cases = {
      {"--data-dir wins", tmp / "flag", tmp / "env", tmp / "xdg", tmp / "home", tmp / "flag"},
      {"then QUILLMARK_DATA_DIR", std::nullopt, tmp / "env", tmp / "xdg", tmp / "home", tmp / "env"},
      {"then XDG_DATA_HOME", std::nullopt, std::nullopt, tmp / "xdg", tmp / "home", tmp / "xdg/quillmark"},
      {"empty XDG_DATA_HOME is unset", std::nullopt, std::string(), std::string(), tmp / "home",
       tmp / "home/.local/share/quillmark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null value unsets the variable, so the environment of the machine running the test cannot
    // decide a row.
    ScopedEnv env("QUILLMARK_DATA_DIR", c.envDir ? c.envDir->c_str() : nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
    ScopedEnv home("HOME", c.home ? c.home->c_str() : nullptr);
    // A new engine for each row, built after the variables are set, so no folder chosen earlier
    // can carry over.
    engine::Engine e;
    auto& platform = e.Module<engine::Platform>();
    if (c.dataDir) platform.SetPersistentDataPath(*c.dataDir);
    EXPECT_EQ(platform.PersistentDataPath(), c.expected);
    // Nothing in the test makes these folders, so asking for the path must have created them,
    // missing parents included.
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
  }
  // Joining an empty XDG_DATA_HOME with the subfolder would have given this path at the root of
  // the disk.
  EXPECT_FALSE(std::filesystem::exists("/quillmark"));
}

TEST(PlatformDataPath, IsTheSourceAssetsWithoutAnInstalledFolder) {
  engine::Engine e;
  // The test binary has no assets/ beside it.
  EXPECT_EQ(e.Module<engine::Platform>().DataPath(), std::string(QM_SOURCE_ASSETS));
}

TEST(PlatformPackagedFiles, ResolvesUrlsAndFallbackFoldersAndRefusesEscapes) {
  TestFolder tmp;
  // The secret file lies beside assets and generated, so the climbing paths below lead to a file
  // that exists and their refusal is more than a failed lookup.
  std::filesystem::create_directories(tmp / "assets/Levels");
  std::filesystem::create_directories(tmp / "generated");
  ASSERT_TRUE(engine::WriteAllBytes(tmp / "assets/Levels/level_1.png", Bytes("map")));
  ASSERT_TRUE(engine::WriteAllBytes(tmp / "generated/made.db", Bytes("made")));
  ASSERT_TRUE(engine::WriteAllBytes(tmp / "secret.txt", Bytes("secret")));

  engine::Engine e;
  auto& platform = e.Module<engine::Platform>();
  platform.SetDataPath(tmp / "assets");
  platform.SetPackagedFolders({tmp / "generated"});

  EXPECT_EQ(platform.PackagedUrl("Levels/level_1.png"), "jar:file://" + (tmp / "assets") + "!/assets/Levels/level_1.png");
  EXPECT_EQ(platform.ReadPackagedFile(platform.PackagedUrl("Levels/level_1.png")), Bytes("map"));
  EXPECT_EQ(platform.ReadPackagedFile("Levels/level_1.png"), Bytes("map"));
  // The URL names a place under assets where made.db does not exist; it is found by its relative
  // name in the packaged folder.
  EXPECT_EQ(platform.ReadPackagedFile(platform.PackagedUrl("made.db")), Bytes("made"));

  // The ways out tried are a climb inside a URL, a bare climb, a climb after a real folder, an
  // absolute path, and a URL lacking the part that separates folder from name.
  for (std::string bad : {platform.PackagedUrl("../secret.txt"), std::string("../secret.txt"),
                          std::string("Levels/../../secret.txt"), tmp / "secret.txt", std::string("jar:file://x")}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(platform.ReadPackagedFile(bad, &error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(platform.ReadPackagedFile("missing.db", &error));
  EXPECT_NE(error.find("missing.db"), std::string::npos);
}

TEST(PlatformPackagedFiles, FindsTheBuiltPackagedDatabase) {
  engine::Engine e;
  auto& platform = e.Module<engine::Platform>();
  auto bytes = platform.ReadPackagedFile(platform.PackagedUrl("SqlQuillmark.db"));
  ASSERT_TRUE(bytes);
  // Keeps the iterator range below within the data. A SQLite 3 file starts with this 15-character
  // text and a zero byte, 16 in all.
  ASSERT_GE(bytes->size(), 16u);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 15), "SQLite format 3");
}

TEST(Files, WriteAllBytesReplacesWholeFilesAndLeavesNoTemporaries) {
  TestFolder tmp;
  std::string path = tmp / "file.bin";
  EXPECT_FALSE(engine::FileExists(path));
  ASSERT_TRUE(engine::WriteAllBytes(path, Bytes("first version")));
  // Shorter than the 13 bytes before it, so a write that left the old tail in place would show in
  // the size and content.
  ASSERT_TRUE(engine::WriteAllBytes(path, Bytes("2nd")));
  EXPECT_TRUE(engine::FileExists(path));
  EXPECT_EQ(engine::FileSize(path), 3u);
  EXPECT_EQ(engine::ReadAllBytes(path), Bytes("2nd"));
  EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"file.bin"});

  std::string error;
  EXPECT_FALSE(engine::WriteAllBytes(tmp / "no/such/folder/file.bin", Bytes("x"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine::FileExists(tmp.Path()));  // a folder is not a file
}

TEST(Files, MoveAsideNeverOverwritesAndDeletesNothing) {
  TestFolder tmp;
  std::string path = tmp / "save.db";
  ASSERT_TRUE(engine::WriteAllBytes(path, Bytes("one")));
  auto first = engine::MoveAside(path, "damaged");
  ASSERT_TRUE(first);
  ASSERT_TRUE(engine::WriteAllBytes(path, Bytes("two")));
  // Same path and same tag straight after the first move, so the new name must still differ or
  // "two" would replace "one".
  auto second = engine::MoveAside(path, "damaged");
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  EXPECT_NE(first->find("save.db.damaged-"), std::string::npos);
  EXPECT_FALSE(engine::FileExists(path));
  EXPECT_EQ(engine::ReadAllBytes(*first), Bytes("one"));
  EXPECT_EQ(engine::ReadAllBytes(*second), Bytes("two"));
  EXPECT_FALSE(engine::MoveAside(path, "damaged"));  // nothing there
}

TEST(Preferences, KeepsIntsAndFloatsApartAndSurvivesARestart) {
  TestFolder tmp;
  {
    engine::Engine e;
    e.Module<engine::Platform>().SetPersistentDataPath(tmp.Path());
    auto& prefs = e.Module<engine::Preferences>();
    EXPECT_FALSE(prefs.HasKey("GameButtonAlpha"));
    EXPECT_EQ(prefs.GetFloat("GameButtonAlpha", 0.75f), 0.75f);
    prefs.SetFloat("GameButtonAlpha", 0.25f);
    prefs.SetInt("IsShowRankPanel", 1);
    EXPECT_TRUE(prefs.HasKey("GameButtonAlpha"));
    EXPECT_EQ(prefs.GetFloat("GameButtonAlpha"), 0.25f);
    EXPECT_EQ(prefs.GetInt("IsShowRankPanel"), 1);
    // The other kind of value answers the default.
    EXPECT_EQ(prefs.GetInt("GameButtonAlpha", -1), -1);
    EXPECT_EQ(prefs.GetFloat("IsShowRankPanel", -1.0f), -1.0f);
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("Unsaved", 5);  // saved when the engine shuts down
  }
  EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"preferences.json"});
  engine::Engine e;
  e.Module<engine::Platform>().SetPersistentDataPath(tmp.Path());
  auto& prefs = e.Module<engine::Preferences>();
  EXPECT_EQ(prefs.GetFloat("GameButtonAlpha"), 0.25f);
  EXPECT_EQ(prefs.GetInt("IsShowRankPanel"), 1);
  // Set after the explicit Save, so it can only have reached the file when the first engine was
  // destroyed at the end of the block.
  EXPECT_EQ(prefs.GetInt("Unsaved"), 5);
}

TEST(Preferences, DamagedStoreIsMovedAsideAndStartsFromDefaults) {
  TestFolder tmp;
  ASSERT_TRUE(engine::WriteAllBytes(tmp / "preferences.json", Bytes("{not json")));
  engine::Engine e;
  engine::LogCapture log(e.log);
  e.Module<engine::Platform>().SetPersistentDataPath(tmp.Path());
  auto& prefs = e.Module<engine::Preferences>();
  EXPECT_EQ(prefs.GetInt("IsShowRankPanel", 7), 7);
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "moved aside to"));
  auto names = Names(tmp.Path());
  // A single entry means the damaged file was renamed rather than copied, and that no new store is
  // written while nothing has been set.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(engine::ReadAllBytes(tmp / names[0]), Bytes("{not json"));
}

TEST(Preferences, FailedSaveIsAnErrorLineAndKeepsTheValues) {
  TestFolder tmp;
  engine::Engine e;
  engine::LogCapture log(e.log);
  // The data folder's path is taken by a file, so nothing can be written there.
  ASSERT_TRUE(engine::WriteAllBytes(tmp / "blocked", Bytes("")));
  // A file where a folder is expected stops the superuser too, so this needs no skip the way a
  // permission test would.
  e.Module<engine::Platform>().SetPersistentDataPath(tmp / "blocked");
  auto& prefs = e.Module<engine::Preferences>();
  prefs.SetInt("IsShowRankPanel", 1);
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Preference store not saved"));
  EXPECT_EQ(prefs.GetInt("IsShowRankPanel"), 1);
}

}  // namespace
