#pragma once
// The saved record types: plain data, one table each, named after the class, with one column
// per field in declaration order. GameType and PlayServiceModel have no table.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/db/Table.h"
#include "game/data/Enums.h"

namespace game {

// The player. One row in practice, created on the first start.
struct UserInfo {
  int Id = 0;
  int Gold = 0;
  int64_t TotalScore = 0;
  int LastSelectedCharacterId = 0;

  // A new unsaved player with 100 gold and no score; the user name is not stored.
  static UserInfo GetNewUser(const std::string& userName, int CharacterId);
};

// A completed level; a row is appended on every completion.
struct GameLevel {
  int Id = 0;
  EnumGameType GameTypeId = EnumGameType::None;
  int StarCount = 0;
  int Level = 0;
  int LastScore = 0;
};

// The bought level of one power; one row per power type.
struct CharacterPowerLevel {
  int Id = 0;
  EnumPowerType PowerType{};
  int CharacterId = 0;
  int PowerLevel = 0;
};

struct Character {
  int Id = 0;
  int GUID = 0;
};

// A keyed setting. An empty Value counts as absent.
struct ValueLabel {
  int Id = 0;
  EnumKeyValueLabel Key = EnumKeyValueLabel::None;
  std::string Value;
  std::string Description;
};

// A game mode, served from a built-in list; no key.
struct GameType {
  std::string Name;
  EnumGameType GameTypeId = EnumGameType::None;
  int SceneId = 0;
  int LevelMaxCount = 0;
};

// A whole save set; nothing builds or reads it.
struct PlayServiceModel {
  std::vector<Character> Characters;
  std::vector<GameLevel> GameLevels;
  std::vector<ValueLabel> ValueLabels;
  UserInfo userInfo;
};

// The highest level the shop sells of a power (the shop's table holds the same).
int MaxPowerLevel(EnumPowerType type);

// Table descriptions for the record mapper. Every number is read back within its range: gold,
// scores and stars from 0, a power level from 1 to its power's highest.
const engine::db::Table<UserInfo>& DescribeTable(const UserInfo*);
const engine::db::Table<GameLevel>& DescribeTable(const GameLevel*);
const engine::db::Table<CharacterPowerLevel>& DescribeTable(const CharacterPowerLevel*);
const engine::db::Table<Character>& DescribeTable(const Character*);
const engine::db::Table<ValueLabel>& DescribeTable(const ValueLabel*);
const engine::db::Table<GameType>& DescribeTable(const GameType*);

}  // namespace game
