#pragma once
// A fresh data folder and engine per test, with the class-wide game state reset, plus raw
// SQLite reads for checking what the file holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestFolder.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/DatabaseFile.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UserInfoService.h"
#include "game/data/ValueLabelService.h"

namespace testing_support {

using Rows = std::vector<std::vector<std::string>>;

// Runs SQL on the file with a plain connection; NULL reads as "NULL".
inline Rows RawQuery(const std::string& path, const std::string& sql) {
  Rows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path;
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  } else {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        auto* t = sqlite3_column_text(s, i);
        row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      rows.push_back(row);
    }
    if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A save as the game writes it: the start-up's player with 777 gold and a score past 32 bits,
// the six powers, a keyed setting and `levelRows` completed levels (level i % 100 + 1, score
// 7 i), all through the services.
inline void WriteSampleProgress(engine::Engine& engine, int levelRows) {
  game::RepositoryManager::StartUp(&engine);
  game::UserInfo user = *game::UserInfoService(&engine).Get(0);
  user.Gold = 777;
  user.TotalScore = 123456789012;
  game::UserInfoService(&engine).Update(user);
  for (int type = 1; type <= 6; ++type) {
    game::CharacterPowerLevel power{0, static_cast<game::EnumPowerType>(type), 1, type + 1};
    game::CharacterPowerLevelService(&engine).Create(power);
  }
  game::ValueLabel label{0, game::EnumKeyValueLabel::HasShowRateGame, "1", "rated"};
  game::ValueLabelService(&engine).Create(label);
  for (int i = 0; i < levelRows; ++i) {
    game::GameLevel level{0, game::EnumGameType::Standart, 0, i % 100 + 1, 7 * i};
    game::GameLevelService(&engine).Create(level);
  }
}

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    std::filesystem::create_directories(dataDir);
    StartEngine();
  }
  void TearDown() override {
    log.reset();
    engine.reset();
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }
  // A new engine on the same data folder: a restart of the game.
  void StartEngine() {
    log.reset();
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine->Module<engine::Platform>().SetPersistentDataPath(dataDir);
    log = std::make_unique<engine::LogCapture>(engine->log);
  }
  Rows Query(const std::string& sql) { return RawQuery(dbPath, sql); }
  std::string Scalar(const std::string& sql) {
    Rows r = Query(sql);
    return r.empty() || r[0].empty() ? "" : r[0][0];
  }
  int ErrorCount() const { return log->CountLevel(engine::LogLevel::Error); }

  TestFolder folder;
  std::string dataDir = folder / "data";
  std::string dbPath = dataDir + "/SqlQuillmark.db";
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::LogCapture> log;
};

}  // namespace testing_support
