#pragma once
// The options' list of the player's keys and gamepad buttons: one button per rebindable row
// showing its action, the key and the gamepad control now in force. Pressing a row's button
// waits for the next key or gamepad button (or trigger, or d-pad direction) pressed: a key
// becomes the action's key, a gamepad button its gamepad control (saved at once, and live in a
// level being played). Escape gives up the wait. Reset brings back the built-in bindings.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"
#include "game/player/InputMaster.h"

namespace content {

class KeyRebindList : public engine::Behaviour {
  QM_BEHAVIOUR(KeyRebindList)
 public:
  // Authored: the keys in the list and, row for row, the caption of each row's button.
  std::vector<game::InputMaster::RebindableKey> keys;
  std::vector<engine::Ref<engine::UIText>> captions;

  // The row waiting for its key, or -1.
  int Listening() const { return listening_; }
  void Listen(int row);
  void Reset();

  void OnEnable() override;
  void OnDisable() override { listening_ = -1; }
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(captions); }

 private:
  void Refresh();

  // Ends the wait, binding `path` to `bindingId` unless the id is empty.
  void Take(const std::string& bindingId, const std::string& path);

  int listening_ = -1;
  std::vector<float> before_;     // the keyboard when the wait began: keys held then do not count
  std::vector<float> padBefore_;  // the same for the gamepads' buttons, the most pressed of each
  std::vector<float> PadButtons() const;
};

}  // namespace content
