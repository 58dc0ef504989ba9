#pragma once
// How high above the ground a colour table row's object stands. Authored, no effect on the
// level build; the map generator lifts hovering enemies by it. Plain C++: the map tools use it.

namespace game {

enum class EnumAltitude : int { Default = 0, Ground = 1, Middle = 2, High = 3, VeryHigh = 4, Extreme = 5 };

}  // namespace game
