#pragma once
// A sprite: a rectangle of a texture with a pivot, shown at a number of texture pixels per
// world unit (16 by default: a 16 x 16 cell fills one unit, which the screen shows at 32 px).
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
  static constexpr float kDefaultPixelsPerUnit = 16.0f;

  std::shared_ptr<Texture> texture;
  RectInt rect;            // texture pixels, bottom-left origin
  Vec2 pivot{0.5f, 0.5f};  // fraction of the rect; (0, 0) bottom-left, (1, 1) top-right
  float pixelsPerUnit = kDefaultPixelsPerUnit;
  std::string name;

  // A sprite of a texture rectangle (clamped to the texture).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, RectInt rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);
  // A sprite of the whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);

  float PixelsPerUnitOrDefault() const { return pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit; }
  // Size in world units.
  Vec2 Size() const { return {rect.width / PixelsPerUnitOrDefault(), rect.height / PixelsPerUnitOrDefault()}; }
  // The sprite's extent around its pivot, in world units of its own space.
  Bounds LocalBounds() const;
};

}  // namespace engine
