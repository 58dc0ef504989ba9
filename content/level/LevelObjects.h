#pragma once
// Small behaviours of the level cells that have no fuller version yet: the player's start,
// ground tiles that pick their top or fill picture, stand-ins for objects still to come, and
// the run's outcome.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/flow/LevelRunState.h"

namespace content {

// What happened in the level run so far; the game's endings write it and the app reads it.
using LevelRunState = game::LevelRunState;

// Puts the object named "Player" on this cell (feet on the cell's floor) when spawned.
class PlayerStart : public engine::Behaviour {
  QM_BEHAVIOUR(PlayerStart)
 public:
  void OnCreate() override;
};

// A ground tile shows the world's top picture, or its fill picture when ground stands above.
class GroundTile : public engine::Behaviour {
  QM_BEHAVIOUR(GroundTile)
 public:
  // Pairs of (top picture, fill picture), one per world.
  std::vector<std::pair<std::shared_ptr<engine::Sprite>, std::shared_ptr<engine::Sprite>>> fills;
  void OnFirstFrame() override;
};

// A tile that shows the picture of the level's world: slopes, walls, one-way platforms and
// ladders (the worlds change every five levels and repeat from level 25, as the backdrop and
// the ground picture do).
class WorldTile : public engine::Behaviour {
  QM_BEHAVIOUR(WorldTile)
 public:
  // One picture per world.
  std::vector<std::shared_ptr<engine::Sprite>> worlds;
  void OnFirstFrame() override;
};

// A checkpoint's flag: furled until the player passes the checkpoint, then raised.
class CheckpointFlag : public engine::Behaviour {
  QM_BEHAVIOUR(CheckpointFlag)
 public:
  // Authored: the furled and the raised picture.
  std::shared_ptr<engine::Sprite> furled, raised;
  void OnTriggerEnter(engine::Collider2D& other) override;
};

// The level's outer bounds, added around the map once the generator has built it: solid
// edges left, right and above (whatever the map's own walls reach), and under the whole
// width a floor of return areas, so that a fall below the level always brings the player
// back to its last checkpoint, and a solid floor under those where a faller waits for it. Sits on the generator's object, after the generator.
class LevelBounds : public engine::Behaviour {
  QM_BEHAVIOUR(LevelBounds)
 public:
  // How far the side edges reach below the map, and how deep the return floor is.
  static constexpr float kDepth = 10.0f;
  void OnFirstFrame() override;
};

// Stands in for an enemy whose real behaviour comes later; marks itself when made a boss. It
// has no health, collider or body of its own, so it skips the enemy set-up and never strikes.
class PlaceholderEnemy : public game::BaseEnemyController {
  QM_BEHAVIOUR(PlaceholderEnemy)
 public:
  void SetBoss(int level, int bosscount, int maxbossCount) override;
  void OnFirstFrame() override {}
  void Attack() override {}
};

}  // namespace content
