/*
 * Reads the ad's readiness once per frame step, so button, caption and title agree.
 */
#include "game/screens/WatchVideoButton.h"

namespace game {

void WatchVideoButton::OnFrameStep() {
  Rewarded_Ads* ads = rewarded_Ads.Get();
  // A missing ad object counts as not ready.
  const bool ready = ads && ads->IsReady();
  if (engine::UIButton* b = button.Get()) b->interactable = ready;
  if (engine::UIText* t = caption.Get()) t->text = ready ? kReadyCaption : kNoVideoCaption;
  if (engine::UIText* t = title.Get()) t->color = ready ? readyColor : waitingColor;
}

}  // namespace game
