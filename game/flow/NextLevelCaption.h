#pragma once
// The caption of the results' way on: "Next level", or "The end" on the results of the last
// level, whose button opens the ending screen instead of a level beyond the last map.
#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"

namespace game {

class NextLevelCaption : public engine::Behaviour {
  QM_BEHAVIOUR(NextLevelCaption)

 public:
  static constexpr const char* kNextCaption = "Next level";
  static constexpr const char* kEndCaption = "The end";

  // Authored.
  engine::Ref<engine::UIText> caption;

  void OnEnable() override;
  void VisitRefs(engine::RefVisitor& v) override { v(caption); }
};

}  // namespace game
