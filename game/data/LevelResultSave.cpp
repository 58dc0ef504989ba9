#include "game/data/LevelResultSave.h"

#include <algorithm>
#include <limits>

#include "engine/db/Mapper.h"
#include "game/data/DatabaseFile.h"
#include "game/data/GameLevelService.h"

namespace game {

namespace {

constexpr const char* kLabel = "LevelResult.Save";

// Gold is a 32-bit count: a sum past its range stays at the largest value instead of wrapping.
int AddGold(int stored, int earned) {
  int64_t sum = static_cast<int64_t>(stored) + earned;
  sum = std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max());
  return static_cast<int>(sum);
}

// The total score saturates at the largest 64-bit count (and never drops below 0).
int64_t AddScore(int64_t stored, int64_t earned) {
  int64_t sum = 0;
  if (__builtin_add_overflow(stored, earned, &sum)) sum = earned > 0 ? std::numeric_limits<int64_t>::max() : 0;
  return std::max<int64_t>(sum, 0);
}

}  // namespace

// With 5 saved, level 6 is open and 7 is not; with nothing saved only level 1 is. Subtracting from
// level, already known to be at least 1, cannot overflow as highestSaved + 1 could.
bool IsLevelUnlocked(int level, int highestSaved) { return level >= 1 && level - 1 <= std::max(highestSaved, 0); }

LevelResultSave SaveLevelResult(engine::Engine& engine, LevelResult& result) {
  engine::db::Connection c = engine.Module<DatabaseFile>().Connect(kLabel);
  if (!c) return LevelResultSave::Failed;
  engine::db::Transaction transaction(c, "bank the level result");
  if (!transaction) return LevelResultSave::Failed;

  // The unlocked levels are read under the same lock the writes take.
  auto levels = engine::db::Select<GameLevel>(c);
  if (!levels) return LevelResultSave::Failed;
  int highest = 0;
  for (const GameLevel& row : GameLevelService::WithoutDamagedLevels(engine, std::move(*levels)))
    highest = std::max(highest, row.Level);
  if (!IsLevelUnlocked(result.level.Level, highest)) return LevelResultSave::Practice;

  auto user = engine::db::SelectFirst<UserInfo>(c);
  if (!user) return LevelResultSave::Failed;
  if (!*user) {
    c.Fail("bank the level result", "no player record");
    return LevelResultSave::Failed;
  }
  UserInfo record = **user;
  record.Gold = AddGold(record.Gold, result.coins);
  record.TotalScore = AddScore(record.TotalScore, result.score);
  if (engine::db::Update(c, record) < 0) return LevelResultSave::Failed;

  if (result.won) {
    GameLevel row = result.level;
    if (!engine::db::Insert(c, row)) return LevelResultSave::Failed;
    if (!transaction.Commit()) return LevelResultSave::Failed;
    result.level.Id = row.Id;
    return LevelResultSave::Saved;
  }
  return transaction.Commit() ? LevelResultSave::Saved : LevelResultSave::Failed;
}

}  // namespace game
