#pragma once
// The options' list of the player's keys: one button per rebindable key showing its action
// and the key now in force. Pressing a row's button waits for the next key; that key becomes
// the action's key (saved at once, and live in a level being played). Escape gives up the
// wait. Reset brings back the built-in keys.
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

  int listening_ = -1;
  std::vector<float> before_;  // the keyboard when the wait began: keys held then do not count
};

}  // namespace content
