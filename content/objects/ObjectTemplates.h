#pragma once
// The level objects' templates: coins, mana, hearts, barrels, chests, fire, spike rows, jump
// pads, moving and crumbling platforms with their route markers, power-ups, crates and
// switches, with the effects and sounds they leave. Made once per engine, on first use:
//
//   const content::ObjectTemplates& objects = content::ObjectTemplates::Of(engine);
//   engine.Spawn(objects.barrel, {4, 1});
//
// The level's cell templates take them by the colour table's names (AddTo), the player's drop
// tables take the coin, the flask and the heart.
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "game/physics/PhysicsConfig.h"

namespace content {

// Sets a moving platform's route from the level's map when it is spawned: the platform shuttles
// between its own cell and the nearest route-marker cell to its right in the same row (or,
// without one, above it in the same column), waiting at each end. Without a marker it stays.
class MapPlatformRoute : public engine::Behaviour {
  QM_BEHAVIOUR(MapPlatformRoute)
 public:
  void OnCreate() override;
};

// Picks a map power-up's kind from its column, so levels offer all three: more speed (gold), a
// second air jump (lime) and an air dash (sky).
class MapPowerUpKind : public engine::Behaviour {
  QM_BEHAVIOUR(MapPowerUpKind)
 public:
  void OnCreate() override;
};

// Links a map door to its switch when the level starts: the nearest switch cell to its left in
// the same row, at most templates::kDoorReach cells away, drives it, and stays on once on (a
// door that shut again behind a player who walked back over its switch would trap them). A
// door without one is reported once and stays shut.
class MapDoorSwitch : public engine::Behaviour {
  QM_BEHAVIOUR(MapDoorSwitch)
 public:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  engine::Vec2 switchAt_{};
  bool fromMap_ = false;
};

// A door's solid leaf: shut (its collider on) while the animator's "active" is off, open while
// it is on. The door's Triggerable sets "active" from its switch.
class DoorLeaf : public engine::Behaviour {
  QM_BEHAVIOUR(DoorLeaf)
 public:
  bool Open() const { return open_; }
  void OnFirstFrame() override { Follow(); }
  void OnFrameStep() override { Follow(); }

 private:
  void Follow();
  bool open_ = false;
};

// A crate lands on other crates (the player still walks through them): stacked crates stand on
// each other and ride together.
class StackingCrate : public engine::Behaviour {
  QM_BEHAVIOUR(StackingCrate)
 public:
  void OnFirstFrame() override;
};

class ObjectTemplates : public engine::EngineModule {
 public:
  explicit ObjectTemplates(engine::Engine& engine);
  static ObjectTemplates& Of(engine::Engine& e) { return e.Module<ObjectTemplates>(); }

  // Adds (or replaces) the level cell templates under the colour table's template names.
  void AddTo(std::map<std::string, engine::Template>& byName) const;

  engine::Template coin, mana, heal, barrel, chest, hazard, spikes, jumpPad, movingPlatform, crumblingPlatform,
      powerUp, pickUp, toggle, waypoint, door;
  // What the touch and break objects leave behind, each with its sound.
  engine::Template coinEffect, manaEffect, healEffect, barrelEffect, chestEffect;
};

// The level's settings: switches as well as crates can be interacted with. (Crates stay
// passable to the player, as the map checker's walk test takes them.)
void ConfigureLevelPhysics(game::PhysicsConfig& config);

// The player's interaction system: reach, the key icon shown over what it can use, carrying
// at its hands and the throw.
void AddPlayerInteraction(engine::GameObject& player);

}  // namespace content
