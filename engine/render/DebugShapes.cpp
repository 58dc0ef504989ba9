/*
 * Queues shapes in world units and turns them into draw commands when Graphics draws this layer.
 * The submitting calls just append to one vector, so shapes are drawn in the order they were
 * submitted. DrawTo converts points and radii to target pixels and leaves the queue intact;
 * OnFrameBegin empties it.
 */
#include "engine/render/DebugShapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

DebugShapes::DebugShapes(Engine& engine) { engine.Module<Graphics>().AddLayer(Graphics::kDebugLayerOrder, this); }

namespace {
// Shape and Kind are private to DebugShapes and cannot be named here, so they come in as template
// parameters.
template <class S, class K>
S MakeShape(K kind, Color color, bool filled, std::vector<Vec2> points) {
  S s;
  s.kind = kind;
  s.color = color;
  s.filled = filled;
  s.points = std::move(points);
  return s;
}
}  // namespace

void DebugShapes::Line(Vec2 a, Vec2 b, Color color) {
  shapes_.push_back(MakeShape<Shape>(Kind::Line, color, false, {a, b}));
}

void DebugShapes::Rect(Vec2 center, Vec2 size, Color color, bool filled) {
  Vec2 h = size * 0.5f;
  // The corners run around the edge, since the outline joins neighbours in this order and the fill
  // needs a convex ring.
  Vec2 pts[4] = {center + Vec2{-h.x, -h.y}, center + Vec2{h.x, -h.y}, center + Vec2{h.x, h.y},
                 center + Vec2{-h.x, h.y}};
  Polygon(pts, color, filled);
}

void DebugShapes::Rect(const Bounds& b, Color color, bool filled) { Rect(b.Center(), b.Size(), color, filled); }

void DebugShapes::Polygon(std::span<const Vec2> points, Color color, bool filled) {
  if (points.empty()) return;
  shapes_.push_back(MakeShape<Shape>(Kind::Polygon, color, filled, std::vector<Vec2>(points.begin(), points.end())));
}

void DebugShapes::Circle(Vec2 center, float radius, Color color, bool filled) {
  Shape s = MakeShape<Shape>(Kind::Circle, color, filled, {center});
  s.radius = std::fabs(radius);
  shapes_.push_back(std::move(s));
}

void DebugShapes::Text(Vec2 position, std::string text, Color color, int fontSize) {
  Shape s = MakeShape<Shape>(Kind::Text, color, false, {position});
  s.text = std::move(text);
  s.fontSize = fontSize;
  shapes_.push_back(std::move(s));
}

void DebugShapes::DrawTo(DrawList& list, const FrameView& view) {
  // Without a camera there is no view to place world points in.
  if (!view.camera) return;
  std::vector<Vec2> pts;
  auto outline = [&](const std::vector<Vec2>& p, Color c) {
    for (size_t i = 0; i < p.size(); ++i) list.AddLine(p[i], p[(i + 1) % p.size()], c);
  };
  // Triangles share the first point: four corners give (0, 1, 2) and (0, 2, 3). Fewer than three
  // points give none.
  auto fan = [&](const std::vector<Vec2>& p, Color c) {
    for (size_t i = 1; i + 1 < p.size(); ++i)
      list.AddTriangle(nullptr, BlendMode::Alpha, {p[0], c, {}}, {p[i], c, {}}, {p[i + 1], c, {}});
  };
  for (const Shape& s : shapes_) {
    // The buffer is shared between shapes; points left from the previous one would join this
    // outline or fill.
    pts.clear();
    switch (s.kind) {
      case Kind::Line:
        list.AddLine(view.WorldToTarget(s.points[0]), view.WorldToTarget(s.points[1]), s.color);
        break;
      case Kind::Polygon:
        for (Vec2 p : s.points) pts.push_back(view.WorldToTarget(p));
        if (pts.size() == 1) {
          // Both ends are equal, which AddLine draws as a dot; a fill would show nothing.
          list.AddLine(pts[0], pts[0], s.color);
        } else if (s.filled) {
          fan(pts, s.color);
        } else {
          outline(pts, s.color);
        }
        break;
      case Kind::Circle: {
        Vec2 c = view.WorldToTarget(s.points[0]);
        float r = s.radius * view.pixelsPerUnit;
        // Enough segments that the edge stays within a pixel of the true circle.
        int segments = std::clamp(static_cast<int>(std::ceil(r * 0.8f)), 12, 96);
        // The segment count follows the size in pixels: a radius of 32 gives ceil(25.6) = 26, a
        // radius of 10 is raised to 12, and one of 200 is capped at 96.
        for (int i = 0; i < segments; ++i) {
          float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
          pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
        }
        if (s.filled)
          fan(pts, s.color);
        else
          outline(pts, s.color);
        break;
      }
      case Kind::Text: {
        Vec2 p = view.WorldToTarget(s.points[0]);
        list.AddText({s.text, s.fontSize, s.color, p.x, p.y, 0, 0, TextAlign::UpperLeft});
        break;
      }
    }
  }
}

}  // namespace engine
