#include "engine/ui/UIBackHandler.h"

#include "engine/core/Engine.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

UIBackHandler::~UIBackHandler() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

// Renumbered on every enable: the one shown last is the topmost of its canvas.
void UIBackHandler::OnEnable() { engine().Module<UIEventSystem>().backHandlers_.Add(this, registrySlot_, true); }

void UIBackHandler::OnDisable() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

}  // namespace engine
