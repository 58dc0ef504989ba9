/*
 * Forwards each power level operation to the matching BaseService row helper, adding no checks.
 */
#include "game/data/CharacterPowerLevelService.h"

namespace game {

int CharacterPowerLevelService::Create(CharacterPowerLevel& model) { return InsertRow(model); }

engine::db::RecordSequence<CharacterPowerLevel> CharacterPowerLevelService::List(const CharacterPowerLevel& /*model*/) { return LiveRows({}); }

std::optional<CharacterPowerLevel> CharacterPowerLevelService::Get(int Id) { return RowWithId(Id); }

// A mapper result of 0 still answers 1; 0 means no connection or a negative result.
int CharacterPowerLevelService::Delete(int Id) { return DeleteRow(Id); }

int CharacterPowerLevelService::Update(const CharacterPowerLevel& model) { return UpdateRow(model); }

}  // namespace game
