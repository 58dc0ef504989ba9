/*
 * Each late step, picks the boss to show and mirrors its name, level and health on a small HUD
 * panel. OnLateStep keeps a list of the enemies with a level above zero, renewed every kScanFrames
 * frames, and chooses from it by life, view and distance. The choice is stored in shown_, which
 * Shown() reads, and decides whether the panel is active. AddBossBar builds the canvas, panel,
 * label and two bar images, then gives the BossBar references to the parts it drives.
 */
#include "content/player/BossBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRect.h"
#include "game/ObjectNames.h"

namespace content {

namespace {

using engine::Color;
using engine::Vec2;

// Rough size of a body around its position: a boss counts as in view while any of it shows.
constexpr float kBodyReach = 0.6f;

engine::UIImage& BarImage(engine::Scene& scene, const std::string& label, engine::Transform& parent, Vec2 position,
                          Vec2 size, Color colour) {
  auto& o = scene.CreateObject(label, &parent);
  auto& rect = engine::UIRect::Of(o);
  rect.SetAnchor(engine::UIAnchor::Top);
  rect.anchoredPosition = position;
  rect.size = size;
  return o.AddBehaviourWith<engine::UIImage>([&](engine::UIImage& img) {
    img.color = colour;
    img.raycastTarget = false;
  });
}

}  // namespace

std::string EnemyKindName(const std::string& objectName) {
  // "Enemy_<kind>", whatever follows the number.
  const std::string prefix = "Enemy_";
  // With a start position of 0, rfind can match only at index 0, so this is a starts-with test.
  if (objectName.rfind(prefix, 0) != 0) return "Boss";
  // atoi stops at the first non-digit, so "Enemy_13(Clone)" gives 13, a brute. Without digits it
  // gives 0, which ends in the default case.
  int kind = std::atoi(objectName.c_str() + prefix.size());
  switch (kind) {
    case 1: case 2: case 5: return "Walker";
    case 7: case 8: case 9: case 13: case 15: case 16: case 17: return "Brute";
    case 3: return "Archer";
    case 4: return "Dark archer";
    case 14: return "Thrower";
    case 10: return "Bat";
    case 11: case 12: return "Wisp";
    case 6: case 19: case 20: case 21: return "Imp";
    default: return "Boss";
  }
}

void BossBar::OnLateStep() {
  engine::Engine& e = engine();
  const uint64_t frame = e.time.frameCount;
  // scanned_ forces the scan on the first step, whatever the frame count is. After a scan at frame
  // 100 the next one comes at frame 115.
  if (!scanned_ || frame - scannedAt_ >= static_cast<uint64_t>(kScanFrames)) {
    scanned_ = true;
    scannedAt_ = frame;
    bosses_.clear();
    for (game::BaseEnemyController* enemy : e.FindAllOfType<game::BaseEnemyController>())
      if (enemy->enemyLevel > 0) bosses_.push_back(engine::MakeRef(enemy));
  }

  engine::Camera* camera = engine::Camera::Main(e);
  engine::GameObject* player = e.FindWithTag(game::names::kPlayerTag);
  game::BaseEnemyController* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  if (camera) {
    engine::Bounds view = camera->ViewBounds();
    for (auto& ref : bosses_) {
      game::BaseEnemyController* boss = ref.Get();
      // The list can be some frames old, so a boss may have died, gone or been switched off since
      // the scan.
      if (!boss || boss->isDead || !boss->gameObject().ActiveInHierarchy()) continue;
      Vec2 at = boss->transform().Position();
      // With the view's left edge at x = 10, a boss at 9.5 reaches 10.1 and counts as in view; one
      // at 9.3 reaches only 9.9 and is skipped.
      if (at.x + kBodyReach < view.min.x || at.x - kBodyReach > view.max.x || at.y + kBodyReach < view.min.y ||
          at.y - kBodyReach > view.max.y)
        continue;
      float distance = 0.0f;
      if (player) {
        Vec2 d = at - player->transform().Position();
        distance = std::sqrt(d.x * d.x + d.y * d.y);
      }
      // Only a strictly nearer boss replaces the choice, so ties keep the earlier one in the list.
      // Without a player all distances are 0 and the first boss in view wins.
      if (best && !(distance < bestDistance)) continue;
      best = boss;
      bestDistance = distance;
    }
  }

  shown_ = best ? engine::MakeRef(best) : engine::Ref<game::BaseEnemyController>{};
  if (engine::GameObject* p = panel.Get(); p && p->ActiveSelf() != (best != nullptr)) p->SetActive(best != nullptr);
  if (!best) return;
  if (engine::UIText* t = name.Get()) {
    std::string shownName = EnemyKindName(best->gameObject().name) + " - boss level " + std::to_string(best->enemyLevel);
    if (t->text != shownName) t->text = shownName;
  }
  if (engine::UIImage* f = fill.Get()) {
    float share = 0.0f;
    if (game::EnemyHealManager* h = best->enemyHealManager.Get(); h && h->StartHeal > 0.0f)
      share = h->CurrentHeal / h->StartHeal;
    // std::clamp would let a NaN through, so a share that is not finite becomes 0 first. 30 of 120
    // health gives 0.25.
    f->fillAmount = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
  }
}

BossBar& AddBossBar(engine::Scene& scene) {
  auto& hud = scene.CreateObject("Boss Bar Canvas");
  hud.AddBehaviour<engine::UICanvas>();
  engine::UIRect::Of(hud).size = {640, 360};
  // Below the pause button at the top centre: the name, then a bar 220 pixels wide.
  auto& panel = scene.CreateObject("Boss Bar", &hud.transform());
  auto& rect = engine::UIRect::Of(panel);
  rect.SetAnchor(engine::UIAnchor::Top);
  rect.anchoredPosition = {0, -24};
  rect.size = {232, 34};
  panel.AddBehaviourWith<engine::UIImage>([](engine::UIImage& img) {
    img.color = Color::Hex(0x1a1c2c, 0.75f);
    img.raycastTarget = false;
  });
  auto& labelObject = scene.CreateObject("Boss Name", &panel.transform());
  auto& labelRect = engine::UIRect::Of(labelObject);
  labelRect.SetAnchor(engine::UIAnchor::Top);
  labelRect.anchoredPosition = {0, -2};
  labelRect.size = {224, 16};
  auto& label = labelObject.AddBehaviourWith<engine::UIText>([](engine::UIText& t) {
    t.fontSize = 12;
    t.alignment = engine::TextAlign::MiddleCenter;
    t.color = Color::Hex(0xffcd75);
  });
  BarImage(scene, "Boss Bar Back", panel.transform(), {0, -20}, {220, 10}, Color::Hex(0x333c57));
  auto& fill = BarImage(scene, "Boss Bar Fill", panel.transform(), {0, -20}, {220, 10}, Color::Hex(0xb13e53));
  // The behaviour sits on the canvas object, not on the panel it switches off, so hiding the bar
  // does not switch off the code that shows it again.
  auto& bar = hud.AddBehaviourWith<BossBar>([&](BossBar& b) {
    b.panel = panel.SelfRef();
    b.fill = engine::MakeRef(&fill);
    b.name = engine::MakeRef(&label);
  });
  panel.SetActive(false);
  return bar;
}

}  // namespace content
