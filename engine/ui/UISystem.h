#pragma once
// The user-interface layer: it draws every live UI graphic over the world and the debug
// shapes. Each UI tree (the topmost object with a UI behaviour and everything under it) is
// drawn parents first, children in their order; trees are ordered by their canvas's
// sortingOrder, then by creation.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/Registry.h"
#include "engine/ui/UIGraphic.h"

namespace engine {

class UISystem : public EngineModule, public DrawLayer {
 public:
  explicit UISystem(Engine& engine);

  // The screen rect of a UI object now (the screen itself for an object outside any UI).
  static Rect RectOf(const GameObject& object);

  const std::vector<UIGraphic*>& LiveGraphics() const { return graphics_.Items(); }
  void DrawTo(DrawList& list, const FrameView& view) override;

 private:
  friend class UIGraphic;
  struct Tree {
    GameObject* root;
    int sortingOrder;
    uint64_t sequence;
  };
  void Visit(GameObject& object, const Rect& parentRect, float alpha, DrawList& list, const FrameView& view);

  Engine& engine_;
  Registry<UIGraphic> graphics_;
  std::vector<Tree> trees_;  // reused every frame
};

}  // namespace engine
