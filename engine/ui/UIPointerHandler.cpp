/*
 * Keeps a handler listed with the event system while it is enabled; destruction also removes it if
 * its slot still has an owner.
 */
#include "engine/ui/UIPointerHandler.h"

#include "engine/core/Engine.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

UIPointerHandler::~UIPointerHandler() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

void UIPointerHandler::OnEnable() { engine().Module<UIEventSystem>().handlers_.Add(this, registrySlot_); }

void UIPointerHandler::OnDisable() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

}  // namespace engine
