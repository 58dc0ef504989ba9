/*
 * Records a frame as an ordered list of commands whose data sits in separate arrays. Triangle
 * commands cover a run of vertices, while quad and text commands hold an index into their own
 * array. Rectangles and lines are reduced to quads.
 */
#include "engine/render/DrawList.h"

namespace engine {

void DrawList::Clear() {
  vertices.clear();
  commands.clear();
  quads.clear();
  texts.clear();
  clearColor = Color::Black();
  // The largest value lies beyond every command index, so nothing counts as an overlay until a
  // start is set.
  overlayStart = static_cast<size_t>(-1);
}

// The reference points into the commands vector and holds until the next command is added. A quad
// or text in between ends a batch, as only the last command is considered.
DrawCommand& DrawList::Batch(const std::shared_ptr<const Texture>& texture, BlendMode blend) {
  // Consecutive triangles of one texture and blend mode go into one command, but not across
  // the start of the overlays.
  if (!commands.empty() && commands.size() != overlayStart) {
    DrawCommand& last = commands.back();
    if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture && last.blend == blend) return last;
  }
  DrawCommand cmd;
  cmd.texture = texture;
  cmd.blend = blend;
  cmd.firstVertex = static_cast<uint32_t>(vertices.size());
  commands.push_back(std::move(cmd));
  return commands.back();
}

void DrawList::AddTriangle(const std::shared_ptr<const Texture>& texture, BlendMode blend, const DrawVertex& a,
                           const DrawVertex& b, const DrawVertex& c) {
  DrawCommand& cmd = Batch(texture, blend);
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  cmd.vertexCount += 3;
}

void DrawList::AddQuad(DrawQuad quad) {
  if (quad.color.a <= 0.0f) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Quad;
  // Taken before the push, so it is the position the quad is about to get.
  cmd.index = static_cast<uint32_t>(quads.size());
  cmd.firstVertex = static_cast<uint32_t>(vertices.size());
  quads.push_back(std::move(quad));
  commands.push_back(std::move(cmd));
}

void DrawList::AddRect(float x, float y, float w, float h, Color color, BlendMode blend) {
  if (w <= 0 || h <= 0) return;
  DrawQuad q;
  q.blend = blend;
  q.color = color;
  // Corners start at the picture's bottom-left; y runs down, so the bottom edge is y + h.
  q.corners[0] = {x, y + h};
  q.corners[1] = {x + w, y + h};
  q.corners[2] = {x + w, y};
  q.corners[3] = {x, y};
  AddQuad(std::move(q));
}

void DrawList::AddLine(Vec2 a, Vec2 b, Color color, float thickness) {
  Vec2 d = b - a;
  float len = d.Magnitude();
  // A degenerate line is a dot.
  Vec2 dir = len > 1e-4f ? d / len : Vec2{1, 0};
  // The normal is half the thickness long. A line from (0, 0) to (10, 0) of thickness 1 becomes a
  // quad from (-0.5, -0.5) to (10.5, 0.5).
  Vec2 n = Vec2{-dir.y, dir.x} * (thickness * 0.5f);
  Vec2 ext = dir * 0.5f;  // half a pixel past both ends so short lines still show
  Vec2 p0 = a - ext, p1 = b + ext;
  DrawQuad q;
  q.color = color;
  q.corners[0] = p0 + n;
  q.corners[1] = p1 + n;
  q.corners[2] = p1 - n;
  q.corners[3] = p0 - n;
  AddQuad(std::move(q));
}

void DrawList::AddText(DrawText text) {
  if (text.text.empty() || text.color.a <= 0.0f) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.index = static_cast<uint32_t>(texts.size());
  cmd.firstVertex = static_cast<uint32_t>(vertices.size());
  texts.push_back(std::move(text));
  commands.push_back(std::move(cmd));
}

}  // namespace engine
