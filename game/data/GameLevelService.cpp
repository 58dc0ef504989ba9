#include "game/data/GameLevelService.h"

#include <algorithm>

namespace game {

int GameLevelService::Create(GameLevel& model) { return InsertRow(model); }

engine::db::RecordSequence<GameLevel> GameLevelService::List(const GameLevel& model) {
  engine::db::Query<GameLevel> q;
  if (model.GameTypeId != EnumGameType::None) q.Where<&GameLevel::GameTypeId>(model.GameTypeId);
  if (model.Level != 0) q.Where<&GameLevel::Level>(model.Level);
  return LiveRows(std::move(q));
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
    if (max + 1 < LevelNumber) LevelNumber = max + 1;
  } else {
    LevelNumber = 1;
  }
  // Storage order: with several rows for the level this is the oldest.
  for (const GameLevel& level : levels)
    if (level.Level == LevelNumber && level.GameTypeId == EnumGameType::Standart) return level;
  GameLevel fresh;
  fresh.GameTypeId = enumGameType;
  fresh.Level = LevelNumber;
  return fresh;
}

}  // namespace game
