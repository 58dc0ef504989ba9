#pragma once
// The main menu's "Watch video" button always answers: it can be pressed while a video is
// ready to show, and otherwise stays greyed out with a short caption saying there is none, so
// a press is never swallowed by an ad that has not loaded. It comes back by itself when the
// next video has loaded.
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/ads/Rewarded_Ads.h"

namespace game {

class WatchVideoButton : public engine::Behaviour {
  QM_BEHAVIOUR(WatchVideoButton)

 public:
  static constexpr const char* kReadyCaption = "for gold";
  static constexpr const char* kNoVideoCaption = "No video right now";

  // Authored.
  engine::Ref<Rewarded_Ads> rewarded_Ads;
  engine::Ref<engine::UIButton> button;
  engine::Ref<engine::UIText> caption;
  // The button's own title, drawn in `readyColor` or, while there is no video, `waitingColor`.
  engine::Ref<engine::UIText> title;
  engine::Color readyColor;
  engine::Color waitingColor;

  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(rewarded_Ads, button, caption, title); }
};

}  // namespace game
