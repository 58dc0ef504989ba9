#pragma once
// The player's health as content builds it: the level's "GameOverController", the player's
// HealManager wired to the HUD's health bar, and the hurt flash on the player's picture.
//
//   content::PlayerHud hud = content::AddPlayerHud(scene);   // with the health bar
//   content::AddGameOverController(scene, hud);               // before AddPlayer
//   engine::GameObject& player = content::AddPlayer(scene, feet, hud);   // adds the health
//   content::AddPlayerLook(player);
//   content::LinkHurtFlash(player);                           // after the look
#include "content/player/PlayerBuilder.h"
#include "engine/ui/UIText.h"
#include "game/combat/HealManager.h"
#include "game/flow/GameOverController.h"

namespace content {

// Full health and shield of a player whose saved levels are not read (no level chosen).
constexpr float kAuthoredStartHeal = game::DefaultSettings::HealStartLevel;

// The object "GameOverController" with the level's endings; the HUD's coin count is its run.
game::GameOverController& AddGameOverController(engine::Scene& scene, PlayerHud& hud);

// The player's HealManager: the HUD's health bar, the scene's GameOverController (the HUD's,
// or else the object of that name already in the scene), and the shield label.
game::HealManager& AddPlayerHealth(engine::GameObject& player, const PlayerHud& hud);

// The hurt flash tints the player's picture: the sprite of its "Visual" child.
void LinkHurtFlash(engine::GameObject& player);

// Shows the health manager's shield next to the health bar, when it changes.
class ShieldLabel : public engine::Behaviour {
  QM_BEHAVIOUR(ShieldLabel)
 public:
  engine::Ref<game::HealManager> healManager;
  engine::Ref<engine::UIText> text;

  void OnLateStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(healManager, text); }

 private:
  float shown_ = -1.0f;
};

}  // namespace content
