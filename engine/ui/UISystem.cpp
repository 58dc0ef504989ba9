/*
 * Draws the live UI graphics by grouping them into trees, sorting the trees and walking each from
 * its root. Visit passes the rect and the accumulated alpha down from parent to child, while
 * RectOf finds an object's rect from the other end, recursing up through its parents. In both, a
 * world-space canvas restarts the chain at its projected point. Tints are applied before the walk,
 * and the focus frame is drawn after it, so it comes last.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {

const Rect kScreenRect{0.0f, 0.0f, static_cast<float>(Screen::kWidth), static_cast<float>(Screen::kHeight)};

// The rect a world-space canvas hangs from: the screen point its object projects to.
bool WorldCanvasBase(const UICanvas& canvas, const Camera* fallback, Rect& out) {
  const Camera* cam = canvas.worldCamera ? canvas.worldCamera.Get() : fallback;
  if (!cam) return false;
  Vec2 p = cam->WorldToScreenPoint(canvas.transform().Position());
  out = {p.x, p.y, 0.0f, 0.0f};
  return true;
}

const UICanvas* WorldCanvasOn(const GameObject& o) {
  const UICanvas* c = o.GetBehaviour<UICanvas>();
  return c && c->renderMode == UIRenderMode::WorldSpace ? c : nullptr;
}

}  // namespace

UISystem::UISystem(Engine& engine) : engine_(engine) {
  engine.Module<Graphics>().AddLayer(Graphics::kUILayerOrder, this);
  // Whatever shows a UI can be operated: pointers and navigation come with it.
  engine.Module<UIEventSystem>();
}

Rect UISystem::RectOf(const GameObject& object) {
  Rect base = kScreenRect;
  if (const UICanvas* wc = WorldCanvasOn(object)) {
    // With no camera the rect falls back to the screen, whereas Visit draws nothing for such a
    // canvas.
    if (!WorldCanvasBase(*wc, Camera::Main(object.engine()), base)) base = kScreenRect;
  } else if (const Transform* parent = object.transform().Parent()) {
    base = RectOf(parent->gameObject());
  }
  const UIRect* r = object.GetBehaviour<UIRect>();
  return r ? r->Place(base) : base;
}

void UISystem::DrawTo(DrawList& list, const FrameView& view) {
  UIEventSystem* events = engine_.FindModule<UIEventSystem>();
  if (events) events->ApplyTints();
  trees_.clear();
  for (UIGraphic* g : graphics_.Items()) {
    // The tree's root: the topmost ancestor carrying a UI behaviour.
    GameObject* root = &g->gameObject();
    // Climbs to the very top instead of stopping at the first plain parent, so UI objects
    // separated by an object without UI behaviours still share one tree.
    for (Transform* t = root->transform().Parent(); t; t = t->Parent())
      if (t->gameObject().GetBehaviour<UIComponent>()) root = &t->gameObject();
    auto it = std::find_if(trees_.begin(), trees_.end(), [root](const Tree& tr) { return tr.root == root; });
    if (it == trees_.end()) {
      const UICanvas* canvas = root->GetBehaviour<UICanvas>();
      trees_.push_back({root, canvas ? canvas->sortingOrder : 0, g->registrySlot_.sequence});
    } else {
      // A tree takes the lowest sequence among its graphics: 7 and then 3 under one root give 3,
      // whatever order they are listed in.
      it->sequence = std::min(it->sequence, g->registrySlot_.sequence);
    }
  }
  std::sort(trees_.begin(), trees_.end(), [](const Tree& a, const Tree& b) {
    // The sequence settles equal sorting orders, which std::sort alone would leave in no
    // guaranteed order.
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
  });
  // A tree's root has no UI above it: its base is the screen.
  for (const Tree& tree : trees_) Visit(*tree.root, kScreenRect, 1.0f, list, view);
  // Drops the root pointers, which are good only for this frame, while the vector keeps its
  // capacity.
  trees_.clear();
  if (events) events->DrawFocusFrame(list, view);
}

void UISystem::Visit(GameObject& object, const Rect& parentRect, float alpha, DrawList& list, const FrameView& view) {
  if (!object.ActiveInHierarchy() || object.IsRemoved()) return;
  Rect base = parentRect;
  if (const UICanvas* canvas = object.GetBehaviour<UICanvas>()) {
    if (!canvas->IsActiveAndEnabled()) return;
    // On success this replaces the parent's rect in base; on failure the whole subtree is skipped.
    if (canvas->renderMode == UIRenderMode::WorldSpace && !WorldCanvasBase(*canvas, view.camera, base)) return;
  }
  // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Since alpha is passed by value, siblings
  // are unaffected.
  for (auto* g : object.GetBehaviours<UICanvasGroup>())
    if (g->IsActiveAndEnabled()) alpha *= g->alpha;
  if (alpha <= 0.0f) return;
  const UIRect* r = object.GetBehaviour<UIRect>();
  Rect rect = r ? r->Place(base) : base;
  for (auto* g : object.GetBehaviours<UIGraphic>())
    if (g->IsActiveAndEnabled()) g->Draw(list, rect, alpha, view);
  for (Transform* child : object.transform().Children()) Visit(child->gameObject(), rect, alpha, list, view);
}

}  // namespace engine
