#pragma once
// A line of text that tells the player, while it is so, that another program holds the save:
// what is won or bought then is not kept, and the values on screen are the last ones read.
#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"

namespace game {

class SaveHeldNotice : public engine::Behaviour {
  QM_BEHAVIOUR(SaveHeldNotice)

 public:
  // Authored: the text that shows the notice (empty while the save is free).
  engine::Ref<engine::UIText> Text;

  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(Text); }
};

}  // namespace game
