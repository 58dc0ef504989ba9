/*
 * Stores completed levels and decides which level record a play request gets. Reads go through
 * List, which filters in the query and then drops rows with an impossible level number, so
 * GetLevel works on plausible levels only. The upper limit comes from the built-in game type, not
 * from the database.
 */
#include "game/data/GameLevelService.h"

#include <algorithm>
#include <string>

#include "game/data/GameTypeService.h"

namespace game {

int GameLevelService::Create(GameLevel& model) { return InsertRow(model); }

engine::db::RecordSequence<GameLevel> GameLevelService::List(const GameLevel& model) {
  engine::db::Query<GameLevel> q;
  // Zero in a field means no filter, so a default GameLevel lists the rows of every type and
  // level.
  if (model.GameTypeId != EnumGameType::None) q.Where<&GameLevel::GameTypeId>(model.GameTypeId);
  if (model.Level != 0) q.Where<&GameLevel::Level>(model.Level);
  engine::Engine* engine = &engine_;
  return LiveRows(std::move(q), "List",
                  [engine](std::vector<GameLevel> rows) { return WithoutDamagedLevels(*engine, std::move(rows)); });
}

bool GameLevelService::IsSavedLevel(int level) {
  static const int last = GameTypeService::BuiltIn().front().LevelMaxCount;
  return level >= 1 && level <= last;
}

std::vector<GameLevel> GameLevelService::WithoutDamagedLevels(engine::Engine& engine, std::vector<GameLevel> rows) {
  std::string found;
  // The predicate also gathers the text for the report, such as "record 7 level 0". remove_if
  // keeps the order of the remaining rows, which GetLevel needs to find the oldest one.
  auto kept = std::remove_if(rows.begin(), rows.end(), [&](const GameLevel& row) {
    if (IsSavedLevel(row.Level)) return false;
    if (!found.empty()) found += ", ";
    found += "record " + std::to_string(row.Id) + " level " + std::to_string(row.Level);
    return true;
  });
  rows.erase(kept, rows.end());
  if (!found.empty()) {
    DatabaseFile& file = engine.Module<DatabaseFile>();
    std::string last = std::to_string(GameTypeService::BuiltIn().front().LevelMaxCount);
    // The first argument names the file but not the rows found, so it stays the same from one read
    // of that file to the next.
    file.ReportOnce("levels out of range " + file.Path(),
                    "Saved GameLevel rows hold levels outside 1 to " + last + " (" + found +
                        "); they are damaged, kept as stored and left out of every read");
  }
  return rows;
}

std::optional<GameLevel> GameLevelService::Get(int Id) { return RowWithId(Id); }

int GameLevelService::Delete(int Id) { return DeleteRow(Id); }

int GameLevelService::Update(const GameLevel& model) { return UpdateRow(model); }

GameLevel GameLevelService::GetLevel(EnumGameType enumGameType, int LevelNumber) {
  std::vector<GameLevel> levels = List(GameLevel{}).ToVector();
  if (!levels.empty()) {
    int max = std::max_element(levels.begin(), levels.end(), [](const GameLevel& a, const GameLevel& b) {
                return a.Level < b.Level;
              })->Level;
    // With 5 as the highest saved level, a request for 9 becomes 6, while a request for 3 stays 3
    // and can replay that level.
    if (LevelNumber > max) LevelNumber = std::min(LevelNumber, max + 1);  // max is at most the level count
  } else {
    LevelNumber = 1;
  }
  // Storage order: with several rows for the level this is the oldest.
  for (const GameLevel& level : levels)
    if (level.Level == LevelNumber && level.GameTypeId == EnumGameType::Standart) return level;
  // Id stays 0 here, since nothing is written until the level's result is saved.
  GameLevel fresh;
  fresh.GameTypeId = enumGameType;
  fresh.Level = LevelNumber;
  return fresh;
}

}  // namespace game
