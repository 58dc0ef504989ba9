#pragma once
// The main menu (gold, score, play, the upgrade shop, the rewarded video, options) and the
// level select (pages of ten level buttons), built into their scenes; and the authored values
// they share with the tests and the README.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/data/Enums.h"

namespace content::menus {

// One shop panel: its power, its caption, the price per level and the highest level.
struct ShopPower {
  game::EnumPowerType type;
  const char* caption;
  int factor;
  int maxLevel;
};
// The six panels, in the order the shop shows them.
const std::vector<ShopPower>& ShopPowers();

void BuildMainMenu(engine::Scene& scene);
void BuildLevelSelect(engine::Scene& scene);
// The screen after the last level: a few words, the credits, and the way back to the menu.
void BuildEnding(engine::Scene& scene);
// The credits it shows (and the README lists): what the game is made with, one line each.
const std::vector<std::string>& Credits();

// The level button: a LevelButtonController with the completed, next and locked looks, the
// number, score and stars, and one mark per skill (hidden until its level is shown).
engine::Template MakeLevelButton(engine::Engine& engine);
// One page of ten buttons, 640 logical pixels wide.
engine::Template MakeLevelPage(engine::Engine& engine);

// A skill as players know it, and the README's table of the levels that unlock the skills,
// made from the skill-unlock table.
std::string SkillName(game::EnmSkil skil);
std::string SkillUnlockMarkdown();

}  // namespace content::menus
