#pragma once
// A pressure area: active while at least one qualifying object (on a layer of triggerMask, and
// tagged "Player" when playerOnly) is inside. A one-shot area latches on with its first one.
#include "game/objects/TriggerObject.h"

namespace game {

class AreaTrigger : public TriggerObject {
  QM_BEHAVIOUR(AreaTrigger)
 public:
  // Authored.
  engine::LayerMask triggerMask;
  bool playerOnly = false;

  bool Active() const override { return objCount > 0; }
  void SetActive(bool) override {}
  int ObjectCount() const { return objCount; }

  void OnTriggerEnter(engine::Collider2D& other) override;
  void OnTriggerExit(engine::Collider2D& other) override;

 private:
  bool Qualifies(engine::Collider2D& other) const;
  int objCount = 0;
};

}  // namespace game
