/*
 * Works out a gate's state by asking its inputs on each query, which may in turn ask theirs. The
 * first frame walks the wiring and disables a gate that feeds itself; a flag guards queries
 * against loops made later.
 */
#include "game/objects/LogicGateTrigger.h"

#include <set>
#include <vector>

namespace game {

void LogicGateTrigger::OnFirstFrame() {
  TriggerObject::OnFirstFrame();
  if (WiredInLoop()) {
    inert_ = true;
    engine().log.Error("Logic gate \"" + gameObject().name + "\" is wired in a loop; it stays inactive");
  }
}

bool LogicGateTrigger::WiredInLoop() const {
  std::set<const TriggerObject*> seen;
  std::vector<const LogicGateTrigger*> open{this};
  while (!open.empty()) {
    const LogicGateTrigger* gate = open.back();
    open.pop_back();
    for (const TriggerObject* input : {gate->inputA.Get(), gate->inputB.Get()}) {
      if (!input) continue;
      if (input == this) return true;
      // Visiting each input once ends the walk even when it meets a loop that this gate is not
      // part of. Such a loop does not count here; the gates on it find it by their own check.
      if (!seen.insert(input).second) continue;
      if (auto* next = dynamic_cast<const LogicGateTrigger*>(input)) open.push_back(next);
    }
  }
  return false;
}

bool LogicGateTrigger::Active() const {
  if (inert_ || evaluating_) return false;
  TriggerObject* a = inputA.Get();
  TriggerObject* b = inputB.Get();
  if (!a) return false;
  evaluating_ = true;
  bool A = a->Active();
  bool result = false;
  if (!b) {
    // With A off a Not gate gives true, while And, Or and the rest give false whatever A is.
    result = type == LogicGateType::Not && !A;
  } else {
    bool B = b->Active();
    switch (type) {
      // Not ignores B even when it is wired.
      case LogicGateType::Not: result = !A; break;
      case LogicGateType::And: result = A && B; break;
      case LogicGateType::Or: result = A || B; break;
      case LogicGateType::Xor: result = A != B; break;
      case LogicGateType::Nand: result = !(A && B); break;
      case LogicGateType::Nor: result = !(A || B); break;
      default: result = false; break;
    }
  }
  // Must be cleared before returning, or every later query would read as off.
  evaluating_ = false;
  return result;
}

}  // namespace game
