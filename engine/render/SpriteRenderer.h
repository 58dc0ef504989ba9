#pragma once
// Draws a sprite at its object's world position, rotation, scale and mirror. Sprites are
// drawn in order of sortingOrder, then of creation (later on top).
#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Registry.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Behaviour {
  QM_BEHAVIOUR(SpriteRenderer)

 public:
  // Authored values.
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();  // tint multiplied into the sprite's pixels
  bool flipX = false;            // mirrors the picture around the pivot
  bool flipY = false;
  int sortingOrder = 0;
  // An additive glow drawn around the sprite's outline; zero alpha draws none.
  Color glowColor = Color::Clear();
  // A solid outline of outlineWidth logical pixels drawn around the picture, behind it; zero
  // alpha or width draws none.
  Color outlineColor = Color::Clear();
  int outlineWidth = 0;

  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = default;
  ~SpriteRenderer() override;

  // The four corners of the drawn picture in world space, in the order bottom-left,
  // bottom-right, top-right, top-left of the picture. False when there is nothing to draw.
  bool WorldCorners(Vec2 (&corners)[4]) const;
  // The world-space box around the drawn picture (a point at the position without a sprite).
  Bounds GetBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Registry<SpriteRenderer>;
  friend class Graphics;
  RegistrySlot<SpriteRenderer> registrySlot_;
};

}  // namespace engine
