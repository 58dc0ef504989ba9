#pragma once
// Where the on-screen controls sit, for a thumb on each side of a phone held sideways: the
// joystick's zone over the left third under the bars; on the right, the jump button in the
// corner with the attack slots, the dash and the interact button in arcs around it. Centres
// are logical pixels from the bottom-right corner of the 640 x 360 screen (x to the left is
// negative); the HUD's slots and the touch controls both read them, and so do the scripts of
// the tests that press them.
#include "engine/core/Math.h"

namespace content::touch_layout {

inline constexpr float kScreenWidth = 640.0f;
inline constexpr float kScreenHeight = 360.0f;

// The joystick's zone: from the bottom-left corner, the left third, below the HUD's bars.
inline constexpr engine::Vec2 kStickZone{kScreenWidth / 3.0f, 300.0f};
inline constexpr float kStickRadius = 40.0f;
inline constexpr engine::Vec2 kStickRest{84.0f, 84.0f};

inline constexpr float kJumpSize = 60.0f;
inline constexpr engine::Vec2 kJump{-50.0f, 50.0f};
inline constexpr float kSlotSize = 40.0f;
// Attacks 1 to 4, then the dash.
inline constexpr engine::Vec2 kSlots[5] = {{-128, 42}, {-116, 114}, {-194, 46}, {-180, 118}, {-50, 128}};
inline constexpr engine::Vec2 kInteract{-50.0f, 196.0f};

// A centre as a screen point with the origin at the top left, y down (as input scripts write).
constexpr engine::Vec2 ScriptPoint(engine::Vec2 fromBottomRight) {
  return {kScreenWidth + fromBottomRight.x, kScreenHeight - fromBottomRight.y};
}

}  // namespace content::touch_layout
