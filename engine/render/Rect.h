#pragma once
// Rectangles of the drawing code: integer pixel rectangles inside textures, float rectangles on
// the screen.
#include "engine/core/Math.h"

namespace engine {

// A rectangle of texture pixels; x and y are its bottom-left pixel (row 0 is the bottom row).
struct RectInt {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr bool operator==(const RectInt&) const = default;
};

// A rectangle on the screen in logical pixels; (x, y) is its bottom-left corner, y points up.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  constexpr bool operator==(const Rect&) const = default;

  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + width, y + height}; }
  constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace engine
