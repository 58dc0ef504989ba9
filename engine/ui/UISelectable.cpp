/*
 * Works out a control's state on demand from its own flag, the canvas groups around it, the count
 * of pointers holding it and the event system's focus, then tints the target graphic to match.
 * Enabling puts the control in the event system's registry; disabling or destroying it takes it
 * out again through its slot.
 */
#include "engine/ui/UISelectable.h"

#include "engine/core/Engine.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

UISelectable::~UISelectable() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

bool UISelectable::IsInteractable() const {
  if (!interactable) return false;
  for (const Transform* t = &transform(); t; t = t->Parent())
    for (auto* g : t->gameObject().GetBehaviours<UICanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

UISelectionState UISelectable::State() const {
  // The order decides which state wins: a held control that stops being interactable shows as
  // disabled, and a focused one that is held shows as pressed.
  if (!IsInteractable()) return UISelectionState::Disabled;
  if (pressed_ > 0) return UISelectionState::Pressed;
  if (HasFocus()) return UISelectionState::Highlighted;
  return UISelectionState::Normal;
}

bool UISelectable::HasFocus() const {
  if (gameObject().IsTemplate()) return false;
  const UIEventSystem* events = engine().FindModule<UIEventSystem>();
  return events && events->Focused() == this;
}

void UISelectable::ApplyTint() {
  UIGraphic* g = targetGraphic.Get();
  if (!g) return;
  switch (State()) {
    case UISelectionState::Normal: g->SetTint(colors.normalColor); break;
    case UISelectionState::Highlighted: g->SetTint(colors.highlightedColor); break;
    case UISelectionState::Pressed: g->SetTint(colors.pressedColor); break;
    case UISelectionState::Disabled: g->SetTint(colors.disabledColor); break;
  }
}

void UISelectable::OnEnable() { engine().Module<UIEventSystem>().selectables_.Add(this, registrySlot_); }

void UISelectable::OnDisable() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
  // Without this, a control disabled while held would come back still pressed.
  pressed_ = 0;
  if (UIGraphic* g = targetGraphic.Get()) g->SetTint(Color::White());
}

}  // namespace engine
