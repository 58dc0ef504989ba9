#pragma once
// Banks the result of one level run: the coins and score gained are added to the player
// record and, for a won level, its GameLevel row is appended, all in one transaction on one
// connection, so that a crash or a failing write leaves either the whole result stored or
// none of it (never the gold without the level, or the level without the gold).
//
// A level opened beyond the unlocked ones (higher than one past the best saved level, or below
// level 1) is practice: nothing of it is stored.
#include <cstdint>

#include "engine/core/Engine.h"
#include "game/data/Records.h"

namespace game {

struct LevelResult {
  int coins = 0;
  int64_t score = 0;
  // A won level appends `level` as a new row (its Id is set to the new row's).
  bool won = false;
  GameLevel level;
};

enum class LevelResultSave {
  Saved,     // the gold, the score and (when won) the level row are stored
  Practice,  // the level was not unlocked: nothing stored
  Failed,    // a write failed (one error line): the stored record is as it was
};

LevelResultSave SaveLevelResult(engine::Engine& engine, LevelResult& result);

// Whether `level` can be entered by the player given the saved rows: from 1 to one past the
// highest saved level.
bool IsLevelUnlocked(int level, int highestSaved);

}  // namespace game
