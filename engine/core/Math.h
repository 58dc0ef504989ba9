/*
 * Gives the engine its 2D arithmetic: vectors, scalar steps, colours and corner-based rectangles,
 * all plain values without shared state. Lengths, distances and angles build on the squared
 * magnitude and the dot product, and Bounds builds on the vector operators. Near-zero vectors get
 * a defined result in Normalized and Angle, whereas the plain division operator leaves a zero
 * divisor to the caller.
 */
#pragma once
// Small value types shared by the whole platform layer: 2D vectors, colours, rectangles.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vec2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vec2 One() { return {1.0f, 1.0f}; }
  static constexpr Vec2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vec2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vec2 Right() { return {1.0f, 0.0f}; }
  static constexpr Vec2 Left() { return {-1.0f, 0.0f}; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison of both floats, without a tolerance; the transform setters use it to skip a
  // change that changes nothing.
  constexpr bool operator==(const Vec2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float m = Magnitude();
    // A vector no longer than 1e-5 gives (0, 0), which avoids dividing by a tiny length; callers
    // must allow for a result that is not of unit length.
    return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
  }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    // Values of t outside 0 to 1 stop at the end points, so this never extrapolates.
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  // Moves `current` toward `target` by at most `maxDelta`.
  static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 d = target - current;
    float m = d.Magnitude();
    // Returning the target itself avoids overshoot and rounding drift; the zero test also prevents
    // 0 / 0 when maxDelta is negative. From (0, 0) to (3, 4) with maxDelta 1, m is 5 and the
    // result is (0.6, 0.8).
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  // Unsigned angle between two vectors in degrees.
  static float Angle(Vec2 from, Vec2 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1 for parallel vectors, and acos would then return
    // NaN.
    float c = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
  }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// +1 for v >= 0, -1 otherwise (so Sign(0) is +1).
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  // From 10 toward 4 with maxDelta 2.5, the sign is -1 and the result is 7.5.
  return current + Sign(target - current) * maxDelta;
}

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // From a packed 0xRRGGBB value.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    // Bits above the low 24 are masked off, so alpha comes only from the parameter. 0xFF8000 gives
    // r = 1, g = 128 / 255 (about 0.502) and b = 0.
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
  }
};

// Axis-aligned rectangle given by its corners.
struct Bounds {
  // The tests below expect min <= max on both axes, and nothing enforces it. Shrinking a box 2
  // wide by 1.5 per side makes the corners cross, and Contains then rejects every point.
  Vec2 min;
  Vec2 max;
  Vec2 Center() const { return (min + max) * 0.5f; }
  Vec2 Size() const { return max - min; }
  Vec2 Extents() const { return Size() * 0.5f; }
  // Grows (or with a negative amount shrinks) every side by `amount`.
  Bounds Expanded(float amount) const { return {min - Vec2{amount, amount}, max + Vec2{amount, amount}}; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Overlaps(const Bounds& o) const {
    // Edges count as inside, so rectangles that merely touch overlap, in line with Contains.
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
  }
};

}  // namespace engine
