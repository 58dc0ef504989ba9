#include "game/screens/EnergyManager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "game/data/CharacterPowerLevelService.h"
#include "game/data/DatabaseFile.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/ObjectNames.h"

namespace game {

namespace {

std::string LevelText(int level) { return "Level :" + std::to_string(level); }

}  // namespace

void EnergyManager::OnFirstFrame() {
  if (PowerType == EnumPowerType::Shield) UnlockCheck(EnmSkil::Shield);
  if (PowerType == EnumPowerType::Critic) UnlockCheck(EnmSkil::Critic);
  if (engine::GameObject* menu = engine().Find(game::names::kMainManuController))
    menuController = engine::MakeRef(menu->GetBehaviour<MainMenuController>());
  Get();
}

void EnergyManager::UnlockCheck(EnmSkil skil) {
  GameLevelService service(&engine());
  bool any = false;
  int max = 0;
  for (const GameLevel& level : service.List({})) {
    // The first record sets max whatever its value, so the result is a level that is really
    // stored; with no records it becomes 0.
    max = any ? std::max(max, level.Level) : level.Level;
    any = true;
  }
  DefaultSettings::MaxLevel = any ? max : 0;
  gameObject().SetActive(DefaultSettings::UnlockCheck(skil));
}

void EnergyManager::Get() {
  CharacterPowerLevelService service(&engine());
  std::optional<CharacterPowerLevel> record;
  // Normally one pass: the record is made when missing and then found on the second.
  for (int attempt = 0; attempt < 2 && !record; ++attempt) {
    // The shared list is replaced by a fresh read, so other code that uses it sees a level just
    // bought.
    GameManager::CharacterPowerLevels = service.List({});
    record = GameManager::PowerLevelOf(PowerType);
    if (!record) {
      CharacterPowerLevel fresh{0, PowerType, 1, 1};
      service.Create(fresh);
    }
  }
  if (!record) return;  // the database refused the new record; its error is in the log
  const int k = record->PowerLevel;

  // Levels outside the range are only reported, once per panel, and the display goes on with the
  // stored value.
  if (!*reported_ && (k < 1 || k > MaxPowerLevel)) {
    reported_ = true;
    engine().log.Warning("The saved level " + std::to_string(k) + " of power " +
                         std::to_string(static_cast<int>(PowerType)) + " is outside 1 to " +
                         std::to_string(MaxPowerLevel) + "; it is shown as stored");
  }

  if (k == MaxPowerLevel) {
    if (engine::UIText* t = TxtPowerLevel.Get()) t->text = LevelText(MaxPowerLevel);
    if (engine::UIImage* bar = ProgresLevel.Get()) bar->fillAmount = 1.0f;
    if (engine::GameObject* button = UpgrateButton.Get()) button->SetActive(false);
    return;
  }
  // Priced in 64 bits and held between one level's price and the largest int: a damaged level
  // (0, negative, or far too high) neither gives gold away nor wraps.
  int64_t price = static_cast<int64_t>(std::max(k, 1)) * factor;
  // With a factor of 100, level 3 costs 300 and level 0 counts as 1 and costs 100. Level
  // 30,000,000 would cost 3,000,000,000 and is held at 2,147,483,647.
  amount = static_cast<int>(std::clamp<int64_t>(price, std::max(factor, 0), INT_MAX));
  if (engine::UIText* t = TxtPrice.Get()) t->text = std::to_string(amount);
  if (engine::UIText* t = TxtPowerLevel.Get()) t->text = LevelText(k);
  if (engine::UIImage* bar = ProgresLevel.Get())
    bar->fillAmount = MaxPowerLevel != 0 ? static_cast<float>(k) / static_cast<float>(MaxPowerLevel) : 1.0f;
}

void EnergyManager::Set() {
  MainMenuController* menu = menuController.Get();
  if (!menu) return;
  // The gold, the score and the power level are written in this order, and commit together:
  // a purchase stopped half-way (a kill, a failed write) leaves all three as they were.
  OneCommit purchase(engine(), "EnergyManager.Set");
  if (!purchase) return;  // the database could not be written: its error line says why
  if (!menu->Buy(amount)) return;
  CharacterPowerLevelService service(&engine());
  for (CharacterPowerLevel p : service.List({})) {
    if (p.PowerType != PowerType) continue;
    if (p.PowerLevel < INT_MAX) ++p.PowerLevel;
    service.Update(p);
    break;
  }
  // After a failure the menu shows what is stored again, not the purchase that was undone.
  if (!purchase.Commit()) menu->ShowStoredValues();
  Get();
}

}  // namespace game
