#pragma once
// Shared helpers for input tests: a recorder of phase callbacks written as short texts.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/InputActions.h"

namespace inputtest {

inline std::string PhaseName(engine::InputActionPhase p) {
  switch (p) {
    case engine::InputActionPhase::Started: return "started";
    case engine::InputActionPhase::Performed: return "performed";
    case engine::InputActionPhase::Canceled: return "canceled";
    case engine::InputActionPhase::Waiting: return "waiting";
    case engine::InputActionPhase::Disabled: return "disabled";
  }
  return "?";
}

// "started 1.00,0.00" for a 2D value, "started 1.00" for a float.
inline std::string Describe(const engine::InputAction::CallbackContext& c) {
  char buffer[64];
  const auto& v = c.value();
  if (v.is2D) std::snprintf(buffer, sizeof buffer, " %.2f,%.2f", v.vector.x, v.vector.y);
  else std::snprintf(buffer, sizeof buffer, " %.2f", v.vector.x);
  return PhaseName(c.phase()) + buffer;
}

// Records every phase of the actions it listens to, in order.
struct Recorder {
  std::vector<std::string> lines;

  void Listen(engine::InputAction& action, bool withName = false) {
    auto record = [this, withName](const engine::InputAction::CallbackContext& c) {
      lines.push_back((withName ? c.action().name() + " " : std::string()) + Describe(c));
    };
    action.started += record;
    action.performed += record;
    action.canceled += record;
  }
  std::vector<std::string> Take() {
    auto out = std::move(lines);
    lines.clear();
    return out;
  }
};

}  // namespace inputtest
