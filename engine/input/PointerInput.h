#pragma once
// Pointer events: the mouse (its position and left button) and touches (each finger by its
// id, several at once), in logical screen points (origin bottom-left, y up). The platform
// backends and input scripts queue them on the input system, which hands them to its pointer
// listeners (the UI) during the input phase, after the control changes of the same frame.
#include "engine/core/Math.h"

namespace engine {

// The mouse's pointer id; fingers use their own ids, 0 and up.
constexpr int kMousePointerId = -1;

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int pointerId = kMousePointerId;
  Vec2 position{};  // logical screen point, bottom-left origin, y up
};

// Receives the pointer events of every input phase in the order they were queued.
class PointerListener {
 public:
  virtual ~PointerListener() = default;
  virtual void OnPointerEvent(const PointerEvent& event) = 0;
};

}  // namespace engine
