/*
 * Shows an advertisement as an in-game panel and tells the ad network how it ended. InstallAdPanel
 * registers ShowPanel as the network's presenter; ShowPanel builds the panel and hands its
 * controller a weak link to the ad. The controller's countdown then reveals the close button,
 * whose click reports the result and removes the panel.
 */
#include "content/ads/AdPanel.h"

#include <string>

#include "content/Sounds.h"
#include "content/menus/MenuLook.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRect.h"
#include "game/ObjectNames.h"

namespace content {

namespace {

constexpr int kAdOrder = 1000;  // over every screen and overlay

void ShowPanel(engine::Engine& e, engine::Ad& shown) {
  engine::Scene* scene = e.ActiveScene();
  if (!scene) {
    // With no scene to hold a panel, the ad ends at once as unwatched.
    e.Module<engine::AdNetwork>().Finished(shown, false);
    return;
  }
  // The presenter receives a bare reference, so the owning pointer is found by address; without a
  // match the link stays empty and Close reports nothing.
  std::weak_ptr<engine::Ad> weak;
  for (const auto& w : e.Module<engine::AdNetwork>().Created())
    if (auto a = w.lock(); a.get() == &shown) weak = a;

  using namespace menus;
  MakeObject make = InScene(*scene);
  auto& root = scene->CreateObject(game::names::kAdvertisement);
  root.AddBehaviourWith<engine::UICanvas>([](engine::UICanvas& c) { c.sortingOrder = kAdOrder; });
  engine::UIRect::Of(root).size = {640, 360};
  // The backdrop takes every pointer: nothing behind the ad reacts while it is up.
  Panel(make, &root, "Backdrop", {0, 0}, {640, 360}, kInk);
  auto& box = Panel(make, &root, "Ad Box", {0, 10}, {420, 220}).gameObject();
  const bool rewarded = shown.kind() == engine::Ad::Kind::Rewarded;
  Label(make, &box, "Kind", rewarded ? "Video for gold" : "Advertisement", {0, 84}, {380, 20}, 12, kMuted);
  Label(make, &box, "Headline", "Quillmark", {0, 40}, {380, 36}, 24, kHighlight);
  Label(make, &box, "Line", "Free every captive in all hundred levels!", {0, 4}, {380, 20}, 12);
  auto& countdown = Label(make, &box, "Countdown", "", {0, -36}, {380, 20}, 12, kMuted);
  engine::UIButton& close = Button(make, &box, "Close Ad Button", "Close", {0, -76}, {140, 32}, kHighlight, kInk);
  close.firstSelected = true;
  close.gameObject().SetActive(false);
  auto& panel = root.AddBehaviourWith<AdPanelController>([&](AdPanelController& p) {
    p.countdownText = engine::MakeRef(&countdown);
    p.closeButton = close.gameObject().SelfRef();
    p.ad = weak;
  });
  close.onClick.AddListener([ref = engine::MakeRef(&panel)] {
    if (AdPanelController* p = ref.Get()) p->Close();
  });
  // A scene change during the countdown must not take the panel away before Close has reported.
  e.KeepAcrossLoads(root);
}

}  // namespace

void AdPanelController::OnFirstFrame() { StartRoutine(CountDown()); }

engine::Routine AdPanelController::CountDown() {
  // With seconds at 3 the text counts 3, 2, 1 and the button appears after about three seconds;
  // zero or less skips the wait.
  for (int left = seconds; left > 0; --left) {
    if (auto* t = countdownText.Get()) t->text = "You can close this in " + std::to_string(left);
    co_await engine::WaitRealtime{1.0f};
  }
  // Set before the button appears, so a Close before this point reports the ad as unwatched.
  watched_ = true;
  auto a = ad->lock();
  if (auto* t = countdownText.Get())
    t->text = a && a->kind() == engine::Ad::Kind::Rewarded ? "Reward earned: close to collect" : "";
  if (auto* c = closeButton.Get()) c->SetActive(true);
}

void AdPanelController::Close() {
  if (auto a = ad->lock()) engine().Module<engine::AdNetwork>().Finished(*a, watched_);
  engine().Remove(gameObject());
}

void InstallAdPanel(engine::Engine& engine) {
  engine.Module<engine::AdNetwork>().SetPresenter([&engine](engine::Ad& ad) { ShowPanel(engine, ad); });
}

}  // namespace content
