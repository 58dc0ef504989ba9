/*
 * Hands the character record operations to BaseService's row helpers unchanged.
 */
#include "game/data/CharacterService.h"

namespace game {

int CharacterService::Create(Character& model) { return InsertRow(model); }

// The empty query filters nothing; rows are read at each traversal, not here.
engine::db::RecordSequence<Character> CharacterService::List(const Character& /*model*/) { return LiveRows({}); }

std::optional<Character> CharacterService::Get(int Id) { return RowWithId(Id); }

int CharacterService::Delete(int Id) { return DeleteRow(Id); }

int CharacterService::Update(const Character& model) { return UpdateRow(model); }

}  // namespace game
