#pragma once
// The advertisement as players see it here: a full-screen panel over everything (kept across
// scene loads), counting down a few seconds of real time, then offering a close button. A
// rewarded video watched to the end says so and grants its reward when closed.
#include <memory>

#include "engine/core/Cloning.h"
#include "engine/core/Engine.h"
#include "engine/platform/Ads.h"
#include "engine/ui/UIText.h"

namespace content {

class AdPanelController : public engine::Behaviour {
  QM_BEHAVIOUR(AdPanelController)

 public:
  engine::Ref<engine::UIText> countdownText;
  engine::Ref<engine::GameObject> closeButton;
  int seconds = 3;

  engine::NotCloned<std::weak_ptr<engine::Ad>> ad;

  void OnFirstFrame() override;
  // The viewer closed the panel.
  void Close();
  bool Watched() const { return watched_; }
  void VisitRefs(engine::RefVisitor& v) override { v(countdownText, closeButton); }

 private:
  engine::Routine CountDown();
  bool watched_ = false;
};

// Makes the engine's ad network show its ads as that panel.
void InstallAdPanel(engine::Engine& engine);

}  // namespace content
