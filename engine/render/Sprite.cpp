/*
 * Builds sprites over a texture rectangle and measures them in world units; the whole-texture
 * overload goes through the rectangle one, so both are clamped alike.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, RectInt rect, Vec2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    int w = texture->Width(), h = texture->Height();
    // The origin is clamped before the size, whose limit depends on it: in a 64-pixel-wide
    // texture, x 60 with width 16 leaves width 4.
    rect.x = std::clamp(rect.x, 0, w);
    rect.y = std::clamp(rect.y, 0, h);
    rect.width = std::clamp(rect.width, 0, w - rect.x);
    rect.height = std::clamp(rect.height, 0, h - rect.y);
    s->name = texture->Name();
  } else {
    rect = {};
  }
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit) {
  RectInt whole = texture ? RectInt{0, 0, texture->Width(), texture->Height()} : RectInt{};
  return Create(std::move(texture), whole, pivot, pixelsPerUnit);
}

Bounds Sprite::LocalBounds() const {
  Vec2 size = Size();
  // The pivot becomes local (0, 0): 2 units wide with pivot x 0.5 starts at -1.
  Vec2 min{-pivot.x * size.x, -pivot.y * size.y};
  return {min, min + size};
}

}  // namespace engine
