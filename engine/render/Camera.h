#pragma once
// An orthographic camera: it looks at the world around its object's position and fills the
// logical screen. The view is `orthographicSize` world units from its centre to the top edge;
// the default 5.625 shows 20 x 11.25 units, 32 logical pixels per unit. The view does not
// rotate.
#include "engine/core/Object.h"
#include "engine/render/Registry.h"

namespace engine {

class Camera : public Behaviour {
  QM_BEHAVIOUR(Camera)

 public:
  static constexpr float kDefaultOrthographicSize = 5.625f;

  // Authored values.
  float orthographicSize = kDefaultOrthographicSize;
  Color backgroundColor = Color::Hex(0x1a1c2c);  // the clear colour
  // Of several cameras the one with the highest depth draws; of equals, the latest enabled.
  int depth = 0;

  Camera() = default;
  Camera(const Camera&) = default;
  ~Camera() override;

  // The camera that draws the frame, or null.
  static Camera* Main(Engine& engine);

  // Logical screen pixels per world unit.
  float PixelsPerUnit() const;
  // The view's width and height in world units.
  Vec2 ViewSize() const;
  Bounds ViewBounds() const;

  // Screen points are logical pixels with the origin at the bottom-left corner, y up
  // ((640, 360) is the top-right corner); viewport points run 0..1 across the view.
  Vec2 WorldToScreenPoint(Vec2 world) const;
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToViewportPoint(Vec2 world) const;
  Vec2 ViewportToWorldPoint(Vec2 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Registry<Camera>;
  friend class Graphics;
  RegistrySlot<Camera> registrySlot_;
};

}  // namespace engine
