#pragma once
// A small world for the flying enemies' tests: a floor along y = 0, every enemy template the
// level builds (walkers, bats, wisps, imps), and a target standing in for the player (an object
// tagged "Player" on the player's layer with the player's box and a HealManager) that only the
// tests move.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/enemies/HitAndRunEnemies.h"
#include "content/enemies/HoverEnemies.h"
#include "content/enemies/MeleeEnemies.h"
#include "content/player/PlayerBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/HealManager.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/physics/PhysicsConfig.h"
#include "game/enemies/EnemyWorld.h"

namespace hover_test {

using engine::Vec2;

using enemytest::kFrame;
// Where the tests hold an enemy: in the air above the floor's middle.
constexpr Vec2 kPost{0.0f, 3.0f};

struct FlyerWorld : enemytest::EnemyWorld<game::BaseEnemyController> {
  FlyerWorld()
      : EnemyWorld(
            [](engine::Engine& e) {
              auto templates = content::MakeMeleeEnemyTemplates(e);
              templates.merge(content::MakeHoverEnemyTemplates(e, templates));
              templates.merge(content::MakeHitAndRunEnemyTemplates(e));
              return templates;
            },
            200.0f, 60.0f) {}

  // Kind `number` at kPost, settled with the target far away.
  template <class T>
  T& Spawn(int number) {
    target->transform().SetPosition({home, 0.5f});
    engine::GameObject& o = engine.Spawn(templates.at("Enemy_" + std::to_string(number)), kPost);
    T* enemy = o.GetBehaviour<T>();
    EXPECT_NE(enemy, nullptr);
    Frame(2);
    return *enemy;
  }
  // The target `dx` to the side of kPost, level with it: the distance is exactly |dx|.
  void PlaceTarget(float dx, float dy = 0.0f) { target->transform().SetPosition({kPost.x + dx, kPost.y + dy}); }
  // The enemies among the scene's objects from index `from` on (those spawned since).
  std::vector<game::BaseEnemyController*> NewEnemies(size_t from) const {
    std::vector<game::BaseEnemyController*> out;
    for (size_t i = from; i < scene.Objects().size(); ++i)
      if (auto* e = scene.Objects()[i]->GetBehaviour<game::BaseEnemyController>()) out.push_back(e);
    return out;
  }
};

}  // namespace hover_test
