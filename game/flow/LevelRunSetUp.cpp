/*
 * Fills the game's global state for a level run from the save and the preference store, then
 * switches screens. PrepareLevelRun does the preparing without changing screen. OpenLevel
 * publishes the level's record, calls PrepareLevelRun, sets the scene id and only then asks for
 * the game screen, so that state is in place before the switch. OpenLevelAfter chooses between
 * OpenLevel and the ending screen.
 */
#include "game/flow/LevelRunSetUp.h"

#include <algorithm>

#include "engine/platform/Preferences.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/GameTypeService.h"
#include "game/data/UIButtonController.h"

namespace game {

namespace {

constexpr float kDefaultControlAlpha = 0.8f;
constexpr const char* kJoystickAlphaKey = "GameJoystickAlpha";
constexpr const char* kButtonAlphaKey = "GameButtonAlpha";

// The clamp applies to the returned value only: a stored 1.7 is returned as 1.0 and stays 1.7 in
// the store.
float StoredAlpha(engine::Preferences& prefs, const char* key) {
  if (!prefs.HasKey(key)) {
    prefs.SetFloat(key, kDefaultControlAlpha);
    prefs.Save();
  }
  return std::clamp(prefs.GetFloat(key, kDefaultControlAlpha), 0.0f, 1.0f);
}

}  // namespace

void RefreshMaxLevel(engine::Engine& engine) {
  GameLevelService service(&engine);
  GameLevel filter;
  filter.GameTypeId = EnumGameType::Standart;
  // Tells an empty list from a highest level of 0: the first record replaces the starting 0
  // whatever its value.
  bool any = false;
  int max = 0;
  for (const GameLevel& level : service.List(filter)) {
    max = any ? std::max(max, level.Level) : level.Level;
    any = true;
  }
  if (any) DefaultSettings::MaxLevel = max;
}

void PreparePowerLevels(engine::Engine& engine) {
  CharacterPowerLevelService powers(&engine);
  for (EnumPowerType type : {EnumPowerType::Energy, EnumPowerType::Heal, EnumPowerType::Shield, EnumPowerType::Gold,
                             EnumPowerType::DamagePower, EnumPowerType::Critic}) {
    bool found = false;
    for (const CharacterPowerLevel& p : powers.List({}))
      if (p.PowerType == type) found = true;
    if (!found) {
      CharacterPowerLevel fresh{0, type, 1, 1};
      powers.Create(fresh);
    }
  }
  // Listed again after the loop so that records created just now are in the published list.
  GameManager::CharacterPowerLevels = powers.List({});
}

void LoadControlAlphas(engine::Engine& engine) {
  auto& prefs = engine.Module<engine::Preferences>();
  DefaultSettings::GameJoystickAlpha = StoredAlpha(prefs, kJoystickAlphaKey);
  DefaultSettings::GameButtonAlpha = StoredAlpha(prefs, kButtonAlphaKey);
}

void PrepareLevelRun(engine::Engine& engine) {
  RefreshMaxLevel(engine);
  PreparePowerLevels(engine);
  LoadControlAlphas(engine);
}

bool IsLevelOpen(engine::Engine& engine, int level) {
  GameLevelService service(&engine);
  // The returned record counts only if it carries the level asked for; OpenLevel makes the same
  // test.
  return service.GetLevel(EnumGameType::Standart, level).Level == level;
}

void OpenLevel(engine::Engine& engine, int level) {
  GameLevelService levels(&engine);
  GameLevel record = levels.GetLevel(EnumGameType::Standart, level);
  if (record.Level != level) {
    record = GameLevel{};
    record.GameTypeId = EnumGameType::Standart;
    record.Level = level;
  }
  GameManager::GameLevel = record;
  PrepareLevelRun(engine);
  GameManager::SceneId = static_cast<int>(EnumScene::STANDART);
  UIButtonController::GOGameScreen();
}

}  // namespace game

namespace game {

int LastLevel() {
  for (const GameType& type : GameTypeService::BuiltIn())
    if (type.GameTypeId == EnumGameType::Standart) return type.LevelMaxCount;
  return 0;
}

void OpenLevelAfter(engine::Engine& engine, int level) {
  // With a last level of 100, level 99 opens level 100 and level 100 leads to the ending.
  if (level >= LastLevel()) {
    UIButtonController::GOEndingScreen();
    return;
  }
  OpenLevel(engine, level + 1);
}

}  // namespace game
