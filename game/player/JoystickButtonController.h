#pragma once
// The on-screen joystick's transparency: on its first frame every image of the stick (its
// base and its knob) keeps its colour and takes the joystick alpha of the options. A change
// of the option reaches the stick the next time a level builds it.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"

namespace game {

class JoystickButtonController : public engine::Behaviour {
  QM_BEHAVIOUR(JoystickButtonController)
 public:
  // Authored: the stick's images.
  std::vector<engine::Ref<engine::UIImage>> ButtonImages;

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(ButtonImages); }
};

}  // namespace game
