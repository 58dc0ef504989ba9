#pragma once
// The options' assist list: one button per assist showing its name and value; a press steps
// the value on (see game::AssistSettings::Cycle), saves it at once and applies it at once, in
// a level being played too. The values are read from the store whenever the list opens.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"

namespace content {

class AssistOptionList : public engine::Behaviour {
  QM_BEHAVIOUR(AssistOptionList)
 public:
  // Authored: row for row (in the order of game::AssistSettings::Option), each button's caption.
  std::vector<engine::Ref<engine::UIText>> captions;

  void Press(int row);

  void OnEnable() override;
  void VisitRefs(engine::RefVisitor& v) override { v(captions); }

 private:
  void Refresh();
};

}  // namespace content
