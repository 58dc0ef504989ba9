#pragma once
// Marks an on-screen button that carries a cooldown overlay and names that overlay. It does
// nothing by itself: the attack slot on the same button drives the overlay.
#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"

namespace game {

class ButtonCoolDown : public engine::Behaviour {
  QM_BEHAVIOUR(ButtonCoolDown)
 public:
  // Authored: the button's overlay image.
  engine::Ref<engine::UIImage> CoolDownImage;

  void VisitRefs(engine::RefVisitor& v) override { v(CoolDownImage); }
};

}  // namespace game
