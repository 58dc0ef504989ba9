/*
 * Turns a sprite's local bounds into world-space corners and a box around them, and enters the
 * renderer in the Graphics registry when enabled. Disabling and destruction both leave through the
 * slot's owner, and do nothing when it is null.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"

namespace engine {

SpriteRenderer::~SpriteRenderer() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

bool SpriteRenderer::WorldCorners(Vec2 (&corners)[4]) const {
  if (!sprite || !sprite->texture || sprite->rect.width <= 0 || sprite->rect.height <= 0) return false;
  Bounds local = sprite->LocalBounds();
  float x0 = local.min.x, x1 = local.max.x, y0 = local.min.y, y1 = local.max.y;
  // The pivot is the local origin, so negating both ends mirrors around it: -0.5..1.5 becomes
  // 0.5..-1.5. The ends are not reordered, which keeps each corner tied to its own corner of the
  // picture.
  if (flipX) x0 = -x0, x1 = -x1;
  if (flipY) y0 = -y0, y1 = -y1;
  // The object's world transform as an origin and two axes (it carries rotation, scale and
  // the world mirror of the whole parent chain).
  const Transform& t = transform();
  Vec2 o = t.TransformPoint({0, 0});
  Vec2 ax = t.TransformPoint({1, 0}) - o;
  Vec2 ay = t.TransformPoint({0, 1}) - o;
  auto at = [&](float x, float y) { return o + ax * x + ay * y; };
  corners[0] = at(x0, y0);
  corners[1] = at(x1, y0);
  corners[2] = at(x1, y1);
  corners[3] = at(x0, y1);
  return true;
}

Bounds SpriteRenderer::GetBounds() const {
  Vec2 c[4];
  if (!WorldCorners(c)) {
    Vec2 p = transform().Position();
    return {p, p};
  }
  // Rotation and flips can put any corner at an extreme, so all four are compared.
  Bounds b{c[0], c[0]};
  for (const Vec2& v : c) {
    b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y)};
    b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y)};
  }
  return b;
}

void SpriteRenderer::OnEnable() { engine().Module<Graphics>().renderers_.Add(this, registrySlot_); }

void SpriteRenderer::OnDisable() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

}  // namespace engine
