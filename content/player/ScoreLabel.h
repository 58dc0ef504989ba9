#pragma once
// The HUD's score: the running score of the level being played, shown as "Score N" and
// rewritten only when it changes.
#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"

namespace content {

class ScoreLabel : public engine::Behaviour {
  QM_BEHAVIOUR(ScoreLabel)
 public:
  engine::Ref<engine::UIText> text;

  void OnLateStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(text); }

 private:
  int shown_ = -1;
};

}  // namespace content
