#pragma once
// The drawing module: it knows the live sprite renderers and cameras and turns the scene into
// a DrawList each frame: the camera's clear colour, the sprites, then the overlay layers
// (debug shapes, user interface) in their order. Backends only execute the list.
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Registry.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// The view one frame is drawn through.
struct FrameView {
  const Camera* camera = nullptr;  // null: no camera, nothing of the world is drawn
  Vec2 center;
  float pixelsPerUnit = 32.0f;
  int width = Screen::kWidth;
  int height = Screen::kHeight;

  // World point to draw-target pixels (top-left origin, y down).
  Vec2 WorldToTarget(Vec2 world) const {
    return {(world.x - center.x) * pixelsPerUnit + width * 0.5f, height * 0.5f - (world.y - center.y) * pixelsPerUnit};
  }
  // Screen point (bottom-left origin, y up) to draw-target pixels.
  Vec2 ScreenToTarget(Vec2 screen) const { return {screen.x, height - screen.y}; }
};

// Something drawn over the sprites each frame.
class DrawLayer {
 public:
  virtual ~DrawLayer() = default;
  virtual void DrawTo(DrawList& list, const FrameView& view) = 0;
};

class Graphics : public EngineModule {
 public:
  static constexpr int kDebugLayerOrder = 100;
  static constexpr int kUILayerOrder = 200;

  explicit Graphics(Engine& engine) : engine_(engine) {}

  // Fills `out` with the current frame.
  void BuildFrame(DrawList& out);
  FrameView CurrentView() const;
  Camera* MainCamera() const;

  // Adds an overlay drawn after the sprites; lower orders first. Layers are modules that live
  // as long as the engine.
  void AddLayer(int order, DrawLayer* layer);

  const std::vector<SpriteRenderer*>& Renderers() const { return renderers_.Items(); }
  const std::vector<Camera*>& Cameras() const { return cameras_.Items(); }

 private:
  friend class SpriteRenderer;
  friend class Camera;
  struct SpriteItem {
    int order;
    uint64_t sequence;
    const SpriteRenderer* renderer;
    Vec2 corners[4];  // target pixels
  };
  void DrawSprites(DrawList& out, const FrameView& view);

  Engine& engine_;
  Registry<SpriteRenderer> renderers_;
  Registry<Camera> cameras_;
  std::vector<std::pair<int, DrawLayer*>> layers_;
  std::vector<SpriteItem> items_;  // reused every frame
};

}  // namespace engine
