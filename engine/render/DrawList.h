#pragma once
// One frame as the backends draw it: a clear colour, then quads, triangles and texts in
// order. Positions are pixels of the draw target with the origin at its top-left corner and
// y down; texture coordinates run 0..1 with v down (the top row of the picture at v = 0).
// Pictures go as quads (a rectangle of the texture onto four corners) so that backends can
// blit them exactly; triangles carry what is not rectangular.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode : uint8_t {
  Alpha,     // ordinary transparency
  Additive,  // adds the colour on top (glows)
};

// Where a text sits inside its box.
enum class TextAlign : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct DrawVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

struct DrawText {
  std::string text;
  int fontSize = 12;
  Color color;
  // The box in target pixels, top-left origin; the text is aligned inside it (a box of zero
  // size puts the alignment point there).
  float x = 0, y = 0, width = 0, height = 0;
  TextAlign align = TextAlign::UpperLeft;
};

// A rectangle of a texture (or of plain colour) drawn onto four corners: the picture's
// bottom-left, bottom-right, top-right and top-left, in that order. Mirrored corners draw a
// mirrored picture.
struct DrawQuad {
  std::shared_ptr<const Texture> texture;  // null: plain colour
  BlendMode blend = BlendMode::Alpha;
  Color color;  // tint, multiplied into the texture
  Vec2 corners[4];
  Vec2 uvMin{0, 0};  // the texture rectangle: left, top
  Vec2 uvMax{1, 1};  // right, bottom
};

struct DrawCommand {
  enum class Kind : uint8_t { Triangles, Quad, Text };
  Kind kind = Kind::Triangles;
  std::shared_ptr<const Texture> texture;  // triangles: null for plain colour
  BlendMode blend = BlendMode::Alpha;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;  // triangles: three vertices each
  uint32_t index = 0;        // quad: index into quads; text: index into texts
};

class DrawList {
 public:
  int width = Screen::kWidth;
  int height = Screen::kHeight;
  Color clearColor = Color::Black();
  std::vector<DrawVertex> vertices;
  std::vector<DrawCommand> commands;
  std::vector<DrawQuad> quads;
  std::vector<DrawText> texts;
  // The first command of the overlays (debug shapes, user interface) drawn over the world;
  // commands.size() or more when there are none. A window draws the world at the logical size
  // and scales it up, then draws the overlays at its own resolution so that texts stay crisp.
  size_t overlayStart = static_cast<size_t>(-1);

  void Clear();
  void AddTriangle(const std::shared_ptr<const Texture>& texture, BlendMode blend, const DrawVertex& a,
                   const DrawVertex& b, const DrawVertex& c);
  void AddQuad(DrawQuad quad);
  // A filled axis-aligned rectangle in target pixels (top-left origin).
  void AddRect(float x, float y, float w, float h, Color color, BlendMode blend = BlendMode::Alpha);
  // A line `thickness` pixels wide between two target points.
  void AddLine(Vec2 a, Vec2 b, Color color, float thickness = 1.0f);
  void AddText(DrawText text);

 private:
  DrawCommand& Batch(const std::shared_ptr<const Texture>& texture, BlendMode blend);
};

}  // namespace engine
