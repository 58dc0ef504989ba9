#pragma once
// Base of every user-interface behaviour (rects, canvases, canvas groups, graphics), so that
// the UI tree can tell its objects from ordinary ones.
#include "engine/core/Object.h"

namespace engine {

class UIComponent : public Behaviour {
 public:
  UIComponent() = default;
  UIComponent(const UIComponent&) = default;
};

}  // namespace engine
