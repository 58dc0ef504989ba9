#pragma once
// Where the on-screen controls sit, for a thumb on each side of a phone held sideways: the
// joystick's zone over the left third under the bars; on the right, the jump button in the
// corner with the attack slots, the dash and the interact button in arcs around it, none of
// them smaller than kMinTouchTarget. Centres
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

// The smallest side of a touch target: 44 CSS pixels when the picture fills a phone screen
// 390 CSS pixels tall (844 x 390 held sideways), in logical pixels.
inline constexpr float kMinTouchTarget = 44.0f * kScreenHeight / 390.0f;

inline constexpr float kJumpSize = 60.0f;
inline constexpr engine::Vec2 kJump{-50.0f, 50.0f};
inline constexpr float kSlotSize = 44.0f;
// Attacks 1 to 4, then the dash: the slash and the dash next to the jump button, the blast
// beside it, the two shots further out.
inline constexpr engine::Vec2 kSlots[5] = {{-104, 104}, {-116, 50}, {-168, 50}, {-156, 104}, {-50, 116}};
inline constexpr engine::Vec2 kInteract{-72.0f, 168.0f};

// Keyboard, mouse and gamepad play: the same slots as a compact row along the bottom edge,
// just right of the joystick's zone (which would take the mouse over it), the key under each.
inline constexpr float kRowSlotSize = 24.0f;
inline constexpr engine::Vec2 kRowSlots[5] = {{-404, 26}, {-376, 26}, {-348, 26}, {-320, 26}, {-292, 26}};

// A centre as a screen point with the origin at the top left, y down (as input scripts write).
constexpr engine::Vec2 ScriptPoint(engine::Vec2 fromBottomRight) {
  return {kScreenWidth + fromBottomRight.x, kScreenHeight - fromBottomRight.y};
}

}  // namespace content::touch_layout
