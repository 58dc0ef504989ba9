#pragma once
// An on-screen button's transparency (the jump button and the other touch-only buttons): on
// its first frame every image of the button keeps its colour and takes the button alpha of
// the options. Its frame step does nothing.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"

namespace game {

class JumpButtonController : public engine::Behaviour {
  QM_BEHAVIOUR(JumpButtonController)
 public:
  // Authored: the button's images.
  std::vector<engine::Ref<engine::UIImage>> ButtonImages;

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(ButtonImages); }
};

}  // namespace game
