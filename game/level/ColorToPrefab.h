#pragma once
// One row of the colour table that turns map pixels into template objects.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "game/level/EnumAltitude.h"

namespace game {

struct ColorToPrefab {
  std::string Description;
  engine::Color color;
  engine::Template prefab;
  bool IsDisabled = false;
  int MinLevel = 0;
  bool IsMapColor = false;
  bool IsDefaultObjectDiffrentLevel = false;
  bool IsDefaultObjectForEveryLevel = false;
  bool IsTest = false;
  int Count = 0;
  bool isBoss = false;
  EnumAltitude Altitude = EnumAltitude::Default;
};

}  // namespace game
