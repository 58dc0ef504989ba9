/*
 * Lists a graphic with the UI system while it is enabled, and works out its opacity.
 */
#include "engine/ui/UIGraphic.h"

#include "engine/core/Engine.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UISystem.h"

namespace engine {

UIGraphic::~UIGraphic() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

Rect UIGraphic::ScreenRect() const { return UISystem::RectOf(gameObject()); }

float UIGraphic::EffectiveAlpha() const {
  float a = color.a;
  // The walk starts at the graphic's own object, so a group there counts too: colour alpha 0.8
  // under two groups of 0.5 gives 0.2.
  for (const Transform* t = &transform(); t; t = t->Parent())
    for (auto* g : t->gameObject().GetBehaviours<UICanvasGroup>())
      if (g->enabled()) a *= g->alpha;
  return a;
}

void UIGraphic::OnEnable() { engine().Module<UISystem>().graphics_.Add(this, registrySlot_); }

void UIGraphic::OnDisable() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

}  // namespace engine
