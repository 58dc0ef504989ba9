#pragma once
// An on-screen button: held while any finger (or the mouse) that went down on it stays down,
// wherever it moves, and released when the last of them goes up. While held, `control` of the
// on-screen gamepad is pressed, so the action bound to that control (jump, dash, an attack)
// starts and ends as it does for a real pad; the face darkens meanwhile.
//
// A touch-only button takes the mouse only while the player plays by touch (it is shown then);
// the attack slots, always shown, take it always.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIPointerHandler.h"

namespace content {

class TouchButton : public engine::UIPointerHandler {
  QM_BEHAVIOUR(TouchButton)
 public:
  // Authored: the gamepad control it presses ("buttonSouth"), and the image that shows it held.
  std::string control;
  engine::Ref<engine::UIImage> face;
  bool touchOnly = true;

  bool Held() const { return !pointers_.empty(); }

  void OnDisable() override;
  void OnPointerDown(const engine::UIPointerEventData& data) override;
  void OnPointerUp(const engine::UIPointerEventData& data) override;
  void VisitRefs(engine::RefVisitor& v) override { v(face); }

 private:
  void Write(bool pressed);

  std::vector<int> pointers_;
  std::string held_;  // the gamepad control the press went to
  engine::Color upColour_{};
};

}  // namespace content
