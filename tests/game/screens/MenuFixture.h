#pragma once
// The menu scenes as the game builds them, on an engine of their own over a fresh data folder,
// with the class-wide state reset; plus raw reads and writes of the database file, to set up
// saves the game could not write and to check what it stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestFolder.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/data/DataFixture.h"
#include "game/data/DefaultSettings.h"
#include "game/data/Enums.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/flow/CoinManager.h"
#include "game/flow/ScoreManager.h"

namespace testing_support {

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  // A first start on an empty data folder (also again within one test, for a table of cases).
  void SetUp() override {
    log.reset();
    engine.reset();
    ResetShared();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine = std::make_unique<engine::Engine>();
    engine->Module<engine::Platform>().SetPersistentDataPath(dataDir);
    log = std::make_unique<engine::LogCapture>(engine->log);
    content::RegisterGameScenes(*engine);
    // The tables and the player record of a first start.
    game::RepositoryManager::StartUp(engine.get());
  }
  void TearDown() override {
    log.reset();
    engine.reset();
    ResetShared();
  }
  static void ResetShared() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    game::CoinManager::Coin = 0;
    game::ScoreManager::Score = 0;
  }

  // Opens the scene in place of every other one and runs its first frame.
  void Open(game::EnumScene scene) {
    engine->LoadSceneNow(static_cast<int>(scene));
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame) + 1); }

  engine::GameObject& Object(const std::string& name) {
    engine::GameObject* g = engine->Find(name);
    if (!g) ADD_FAILURE() << "no object " << name;
    return *g;
  }
  std::string TextOf(const std::string& name) { return Object(name).GetBehaviour<engine::UIText>()->text; }
  void Click(const std::string& name) { Object(name).GetBehaviour<engine::UIButton>()->Click(); }

  void Sql(const std::string& sql) { RawQuery(dbPath, sql); }
  std::string Scalar(const std::string& sql) {
    Rows r = RawQuery(dbPath, sql);
    return r.empty() || r[0].empty() ? "" : r[0][0];
  }
  void SaveLevels(int from, int to, int score = 100) {
    for (int l = from; l <= to; ++l)
      Sql("INSERT INTO GameLevel (GameTypeId, StarCount, Level, LastScore) VALUES (1, 0, " + std::to_string(l) +
          ", " + std::to_string(score) + ")");
  }
  int Warnings(const std::string& part) {
    int n = 0;
    for (const engine::LogLine& l : log->Lines())
      if (l.level == engine::LogLevel::Warning && l.text.find(part) != std::string::npos) ++n;
    return n;
  }

  TestFolder folder;
  std::string dataDir = folder / "data";
  std::string dbPath = dataDir + "/SqlQuillmark.db";
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::LogCapture> log;
};

}  // namespace testing_support
