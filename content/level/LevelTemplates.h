#pragma once
// The template objects of the level cells, and the colour table read from
// assets/ColorTable.json that maps map colours to them.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/level/ColorToPrefab.h"

namespace content {

struct LevelTemplates {
  std::map<std::string, engine::Template> byName;
  // The stand-in for rows whose object comes later, made per row name.
  engine::Template Placeholder(engine::Engine& engine, const std::string& name);
};

// Builds the cell templates: Ground, Wall, OWPlatform, Ladder, SlopeUpRight,
// SlopeDownRight, Coin, FinishPoint (content/level/FinishCage.h), PlayerStart, Checkpoint, CheckpointReturn and the melee
// enemies (content/enemies/MeleeEnemies.h).
LevelTemplates MakeLevelTemplates(engine::Engine& engine);

// Reads the colour table through the one table reader (content/level/ColorTable.h) and turns
// its rows into the generator's rows, in the same order; rows whose template is a placeholder,
// or unknown, get a stand-in. Returns no rows, with an error line naming the file (and the row)
// for each fault, when the file is missing or any row is broken; faults of the table as a whole
// (colours too close, no substitute, ...) are warning lines.
std::vector<game::ColorToPrefab> LoadColorTable(engine::Engine& engine, LevelTemplates& templates,
                                                const std::string& text, const std::string& fileName);
std::vector<game::ColorToPrefab> LoadColorTableFile(engine::Engine& engine, LevelTemplates& templates);

}  // namespace content
