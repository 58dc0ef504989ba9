/*
 * Connects the player's health to the HUD, the game-over controller and the sprite.
 * AddGameOverController records its controller in the PlayerHud, where AddPlayerHealth looks
 * first. LinkHurtFlash runs separately once the sprite exists, and ShieldLabel copies the shield
 * value into its text.
 */
#include "content/player/PlayerHealth.h"

#include <cmath>
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "game/ObjectNames.h"

namespace content {

game::GameOverController& AddGameOverController(engine::Scene& scene, PlayerHud& hud) {
  auto& o = scene.CreateObject(game::names::kGameOverController);
  auto& over = o.AddBehaviourWith<game::GameOverController>(
      [&](game::GameOverController& g) { g.gameController = engine::MakeRef(hud.game); });
  hud.gameOver = &over;
  return over;
}

game::HealManager& AddPlayerHealth(engine::GameObject& player, const PlayerHud& hud) {
  game::GameOverController* over = hud.gameOver;
  // Without a controller in the HUD, searches the scene by name, passing over removed objects. If
  // none is found, over stays null.
  if (!over && player.scene())
    for (auto& o : player.scene()->Objects())
      if (o->name == game::names::kGameOverController && !o->IsRemoved())
        if ((over = o->GetBehaviour<game::GameOverController>())) break;
  auto& health = player.AddBehaviourWith<game::HealManager>([&](game::HealManager& h) {
    h.StartHeal = kAuthoredStartHeal;
    h.CurrentHeal = kAuthoredStartHeal;
    h.HealBar = engine::MakeRef(hud.healBar);
    h.gameOverController = engine::MakeRef(over);
  });
  if (hud.shieldText)
    player.AddBehaviourWith<ShieldLabel>([&](ShieldLabel& l) {
      l.healManager = engine::MakeRef(&health);
      l.text = engine::MakeRef(hud.shieldText);
    });
  return health;
}

void LinkHurtFlash(engine::GameObject& player) {
  auto* health = player.GetBehaviour<game::HealManager>();
  engine::Transform* visual = player.transform().Find("Visual");
  // Does nothing until both the health and the "Visual" child exist, so call it after they are
  // made.
  if (!health || !visual) return;
  health->spriteRenderer = engine::MakeRef(visual->gameObject().GetBehaviour<engine::SpriteRenderer>());
}

void ShieldLabel::OnLateStep() {
  auto* h = healManager.Get();
  auto* t = text.Get();
  // Rewrites the text only on a change; 49.6 shows as "Shield 50%".
  if (!h || !t || h->Shield == shown_) return;
  shown_ = h->Shield;
  t->text = std::isfinite(shown_) ? "Shield " + std::to_string(static_cast<long long>(std::lround(shown_))) + "%" : "";
}

}  // namespace content
