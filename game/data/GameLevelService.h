#pragma once
// Reads and writes the completed-level records.
#include "game/data/BaseService.h"
#include "game/data/Records.h"

namespace game {

class GameLevelService : public BaseService<GameLevel> {
 public:
  using BaseService::BaseService;

  // Always a new row, also for a record read from the table; the record gets the new Id.
  int Create(GameLevel& model) override;
  // Live sequence in storage order: only rows of model.GameTypeId when it is not 0, only rows
  // of model.Level when it is not 0.
  engine::db::RecordSequence<GameLevel> List(const GameLevel& model) override;
  std::optional<GameLevel> Get(int Id) override;
  int Delete(int Id) override;
  int Update(const GameLevel& model) override;

  // The record to play for a chosen level: a request beyond the next playable level gives the
  // next playable one (level 1 when nothing is saved); the oldest saved standard row of that
  // level, or a new unsaved record for it.
  GameLevel GetLevel(EnumGameType enumGameType, int LevelNumber);

  // The level numbers a saved row can hold: 1 to the level count of the standard game type.
  static bool IsSavedLevel(int level);
  // The rows without those whose level is out of that range. Such a row is damaged data: it
  // stays stored, every read leaves it out, and the first read on an engine says so.
  static std::vector<GameLevel> WithoutDamagedLevels(engine::Engine& engine, std::vector<GameLevel> rows);

 protected:
  const char* ServiceName() const override { return "GameLevelService"; }
};

}  // namespace game
