#pragma once
// The player as content builds it, for the level scene and the sandbox alike:
//
//   content::PlayerHud hud = content::AddPlayerHud(scene);   // "GameManager": pool, coins; the buttons
//   content::AddCameraFader(scene);                           // the black screen the respawn fades
//   engine::GameObject& player = content::AddPlayer(scene, {2, 0}, hud);
//
// AddPlayer makes the object "Player" (tag "Player", layer "Character"): a box collider on a
// kinematic body (so that static trigger areas see it), the movement tuning, an animator,
// the jump sound and the character (all of them AddPlayerCharacter), then its checkpoint
// system and the player controller wired to the HUD's pool, coin count and five slots. Add
// the camera fader first: the controller looks for the scene's camera controller when it is
// created (a scene builder creates everything after it returns, so inside a builder the order
// does not matter).
#include <vector>

#include "content/touch/TouchControls.h"
#include "engine/core/Engine.h"
#include "game/camera/CameraController.h"
#include "game/combat/AttackController.h"
#include "game/combat/EnergyController.h"
#include "game/data/DefaultSettings.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/flow/GameController.h"
#include "game/physics/CharacterData.h"
#include "game/player/PlayerController.h"

namespace game {
class GameOverController;
}

namespace content {

// The player's movement tuning.
void PlayerTuning(game::CharacterData& data);
// The collider of the player, in world units.
constexpr engine::Vec2 kPlayerSize{0.6f, 0.85f};

struct PlayerHud {
  engine::GameObject* gameManager = nullptr;  // "GameManager": the pool and the coin count
  game::EnergyController* energy = nullptr;
  game::GameController* game = nullptr;
  // The health bar under the energy bar, and the shield label beside it.
  engine::UIImage* healBar = nullptr;
  engine::UIText* shieldText = nullptr;
  // The level's endings (AddGameOverController), told when the player dies.
  game::GameOverController* gameOver = nullptr;
  // The slots of attacks 1 to 4 and of the dash (attack number 5), in the player's order.
  std::vector<game::AttackController*> slots;
  // Cooldown lengths of those slots.
  std::vector<float> durations;
  // The joystick and the touch-only buttons.
  TouchControls touch;
};

// The object "GameManager" with the energy pool and the coin count, and a screen-space HUD:
// the energy bar, the health bar with the shield label, the coin text, one button per slot
// with its cooldown overlay (pressed by touch or the mouse as well as by its keys), and the
// touch-only controls (AddTouchControls).
PlayerHud AddPlayerHud(engine::Scene& scene);

// The object "Camera Fader": the camera controller, its animator with the fader's state
// machine and a black image over the whole screen, drawn above every other canvas.
game::CameraController& AddCameraFader(engine::Scene& scene);

// The player with its feet at `feet`; its soft and hard checkpoints start there.
engine::GameObject& AddPlayer(engine::Scene& scene, engine::Vec2 feet, const PlayerHud& hud);

// The player's body and movement alone, with its feet at `feet`: the object "Player" as
// AddPlayer begins it, up to and including the character, without controls or HUD.
engine::GameObject& AddPlayerCharacter(engine::Scene& scene, engine::Vec2 feet);

// The skill-unlock table of the level scene's settings object: the level whose completion
// unlocks each skill, one row per skill.
std::vector<game::LevelUnlockSkilMap> SkillUnlockTable();

}  // namespace content
