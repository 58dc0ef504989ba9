#pragma once
// A switch whose state is a logic gate over two other switches, read fresh on every query, so
// gates chain. Without inputs it is off; with input A only, Not inverts A and every other gate is
// off. A gate wired into a loop (its own input, directly or through other gates) is reported
// once and stays off.
#include "game/objects/LogicGateType.h"
#include "game/objects/TriggerObject.h"

namespace game {

class LogicGateTrigger : public TriggerObject {
  QM_BEHAVIOUR(LogicGateTrigger)
 public:
  // Authored.
  LogicGateType type = LogicGateType::And;
  engine::Ref<TriggerObject> inputA;
  engine::Ref<TriggerObject> inputB;

  bool Active() const override;
  void SetActive(bool) override {}
  // Whether this gate reaches itself through its inputs.
  bool WiredInLoop() const;

  void OnFirstFrame() override;
  void OnFrameStep() override { ShowActive(); }
  void VisitRefs(engine::RefVisitor& v) override {
    TriggerObject::VisitRefs(v);
    v(inputA, inputB);
  }

 private:
  bool inert_ = false;
  // Set while the gate reads its inputs: a loop wired after the first frame reads as off
  // instead of recursing without end.
  mutable bool evaluating_ = false;
};

}  // namespace game
