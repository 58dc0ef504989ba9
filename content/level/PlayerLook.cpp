#include "content/level/PlayerLook.h"

#include <cmath>

#include "content/Sprites.h"
#include "engine/anim/SpriteStates.h"
#include "engine/render/SpriteRenderer.h"
#include "game/physics/CharacterController2D.h"

namespace content {

using C = game::CharacterController2D;

namespace {

// The state for the character's parameters; the end states (dead, victory) stay once taken.
std::string ChooseState(engine::Animator& a, const std::string& current) {
  if (current == "dead" || a.ConsumeTrigger(C::ANIMATION_DEAD)) return "dead";
  if (current == "victory" || a.ConsumeTrigger(C::ANIMATION_VICTORY)) return "victory";
  a.ConsumeTrigger(C::ANIMATION_JUMP);
  if (a.GetBool(C::ANIMATION_LADDER)) return std::fabs(a.GetFloat(C::ANIMATION_V_SPEED)) > 0.01f ? "climb" : "climb_still";
  if (a.GetBool(C::ANIMATION_DASHING)) return "dash";
  if (a.GetInt(C::ANIMATION_ATTACK) > 0) return "attack";
  if (!a.GetBool(C::ANIMATION_GROUNDED)) {
    if (a.GetBool(C::ANIMATION_WALL)) return "wallslide";
    return a.GetFloat(C::ANIMATION_V_SPEED) > 0.0f ? "jump" : "fall";
  }
  return std::fabs(a.GetFloat(C::ANIMATION_H_SPEED)) > 0.1f ? "run" : "idle";
}

}  // namespace

void AddPlayerLook(engine::GameObject& player) {
  SpriteLibrary& sprites = SpriteLibrary::Of(player.engine());
  // Characters stand on their pivot: the bottom centre of the frame.
  const engine::Vec2 feet{0.5f, 0.0f};
  auto strip = [&](const char* name) { return sprites.Strip(name, feet); };
  const auto& climb = strip("player_climb");
  std::vector<engine::SpriteState> states = {
      {"idle", strip("player_idle"), 2.0f, true},
      {"run", strip("player_run"), 12.0f, true},
      {"jump", strip("player_jump"), 0.0f, false},
      {"fall", strip("player_fall"), 0.0f, false},
      {"wallslide", strip("player_wallslide"), 0.0f, false},
      {"dash", strip("player_dash"), 0.0f, false},
      {"climb", climb, 6.0f, true},
      {"climb_still", climb.empty() ? climb : std::vector<std::shared_ptr<engine::Sprite>>{climb.front()}, 0.0f, false},
      {"attack", strip("player_attack"), 16.0f, false},
      {"dead", strip("player_dead"), 0.0f, false},
      {"victory", strip("player_victory"), 0.0f, false},
  };

  auto* box = player.GetBehaviour<engine::BoxCollider2D>();
  float feetOffset = box ? -box->size.y * 0.5f + box->offset.y : -0.4f;
  // The "Visual" child the player's builder made (the attacks read the facing from its sprite),
  // or a new one.
  engine::Scene* scene = player.scene();
  engine::Transform* made = player.transform().Find("Visual");
  engine::GameObject& visual = made ? made->gameObject()
                               : scene ? scene->CreateObject("Visual", &player.transform())
                                       : player.engine().CreateTemplateChild(player, "Visual");
  visual.transform().SetLocalPosition({0.0f, feetOffset});
  engine::SpriteRenderer* renderer = visual.GetBehaviour<engine::SpriteRenderer>();
  if (!renderer) renderer = &visual.AddBehaviour<engine::SpriteRenderer>();
  renderer->sprite = states.front().frames.empty() ? nullptr : states.front().frames.front();
  renderer->sortingOrder = 10;
  if (auto* animator = player.GetBehaviour<engine::Animator>())
    animator->SetController(std::make_unique<engine::SpriteStateMachine>(std::move(states), ChooseState, "Visual"));
  if (auto* character = player.GetBehaviour<C>()) character->visual = visual.SelfRef();
}

}  // namespace content
