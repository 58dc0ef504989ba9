#pragma once
// World-space shapes for tools and the physics sandbox: lines, rectangles, polygons, circles
// and small texts. Shapes are submitted during a frame and drawn over the sprites; a new frame
// starts with none.
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"

namespace engine {

class DebugShapes : public EngineModule, public DrawLayer {
 public:
  explicit DebugShapes(Engine& engine);

  void Line(Vec2 a, Vec2 b, Color color);
  void Rect(Vec2 center, Vec2 size, Color color, bool filled = false);
  void Rect(const Bounds& bounds, Color color, bool filled = false);
  // A filled polygon must be convex; an outline may have any shape.
  void Polygon(std::span<const Vec2> points, Color color, bool filled = false);
  void Circle(Vec2 center, float radius, Color color, bool filled = false);
  // A small text whose top-left corner is at the world point.
  void Text(Vec2 position, std::string text, Color color = Color::White(), int fontSize = 8);

  void Clear() { shapes_.clear(); }
  size_t Count() const { return shapes_.size(); }

  void OnFrameBegin() override { Clear(); }
  void DrawTo(DrawList& list, const FrameView& view) override;

 private:
  enum class Kind { Line, Polygon, Circle, Text };
  struct Shape {
    Kind kind = Kind::Line;
    Color color;
    bool filled = false;
    std::vector<Vec2> points;  // line ends, polygon corners, circle centre, text position
    float radius = 0.0f;
    std::string text;
    int fontSize = 8;
  };
  std::vector<Shape> shapes_;
};

}  // namespace engine
