#pragma once
// Lays the attack slots out for the way the player plays, and lays them out again at once when
// that changes. In touch play they are thumb-sized buttons in the arc of the bottom-right
// corner (touch_layout::kSlots) with their icons alone. Otherwise (keyboard, mouse, gamepad)
// they are a compact row of small icons along the bottom edge of the HUD (kRowSlots), each
// with the key or gamepad button that plays it under it, following the player's own keys, and
// a locked slot (which hides itself) shows a padlock in its place.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace content {

class AttackSlotLayout : public engine::Behaviour {
  QM_BEHAVIOUR(AttackSlotLayout)
 public:
  struct Slot {
    engine::Ref<engine::UIRect> button;   // the slot's own object (hidden while locked)
    engine::Ref<engine::UIRect> icon;
    engine::Ref<engine::UIRect> overlay;  // the cooldown fill, over the whole button
    engine::Ref<engine::UIText> label;    // the key or button, under the slot in the row
    engine::Ref<engine::GameObject> lock; // the padlock in the row
    std::string action;                   // the action the slot plays ("Attack 1", "Dash")
    std::string padButton;                // its gamepad control ("buttonWest")
  };
  // Authored, in the slots' order (attacks 1 to 4, then the dash).
  std::vector<Slot> slots;

  // Whether the slots are laid out for touch now.
  bool TouchLayout() const { return touch_; }

  // What a row label reads for a key path ("<Keyboard>/leftCtrl" as "Ctrl") or a gamepad
  // control ("rightTrigger" as "RT").
  static std::string KeyLabel(const std::string& keyPath);
  static std::string PadLabel(const std::string& control);

  void OnFirstFrame() override { Apply(true); }
  void OnLateStep() override { Apply(false); }
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void Apply(bool force);
  std::string LabelOf(const Slot& slot, bool gamepad) const;
  bool touch_ = false;
};

}  // namespace content
