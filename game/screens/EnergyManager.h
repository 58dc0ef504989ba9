#pragma once
// One shop panel of the main menu: the saved level of one power as text and bar, the price of
// the next level (level k costs k × factor gold) and the upgrade button, hidden at the highest
// level. The shield and critical-hit panels show only once their skill is unlocked.
#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/data/Enums.h"
#include "game/screens/MainMenuController.h"

namespace game {

class EnergyManager : public engine::Behaviour {
  QM_BEHAVIOUR(EnergyManager)

 public:
  // Authored.
  int factor = 0;         // price per level
  int MaxPowerLevel = 0;  // the highest level of the power
  EnumPowerType PowerType{};
  engine::Ref<engine::UIText> TxtPrice;
  engine::Ref<engine::UIImage> ProgresLevel;  // fill = level / MaxPowerLevel
  engine::Ref<engine::UIText> TxtPowerLevel;  // "Level :{0}"
  engine::Ref<engine::GameObject> UpgrateButton;
  // Found on the first frame.
  engine::Ref<MainMenuController> menuController;
  // The current price.
  int amount = 0;

  // Buys the next level; bound to the upgrade button.
  void Set();
  // Makes sure the power's record exists and refreshes the panel.
  void Get();
  // Shows the panel when the skill is unlocked at the highest completed level, else hides it.
  void UnlockCheck(EnmSkil skil);

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(TxtPrice, ProgresLevel, TxtPowerLevel, UpgrateButton, menuController);
  }

 private:
  // A saved level outside 1 to MaxPowerLevel is reported once per panel.
  engine::NotCloned<bool> reported_;
};

}  // namespace game
