#pragma once
// Builds a level from its map image: one template object per coloured pixel, looked up in an
// authored colour table. It holds back objects of higher levels, promotes late enemies to
// bosses, gives the ground tiles the picture of the level's background set, resets the level
// score and starts the level's music. It runs once, on the level scene's first frame.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "game/level/BackgroundImagesController.h"
#include "game/level/ColorToPrefab.h"
#include "game/level/LevelMapLimits.h"
#include "game/screens/BackgroundMusicController.h"

namespace game {

class LevelGenerator : public engine::Behaviour {
  QM_BEHAVIOUR(LevelGenerator)
 public:
  std::shared_ptr<engine::Texture> map;
  engine::Ref<BackgroundImagesController> backgroundImagesController;
  engine::Ref<BackgroundMusicController> backgroundMusicController;
  std::vector<ColorToPrefab> colorMappings;
  int bossCount = 0;
  int maxBossCount = 0;
  bool IsMapTest = false;

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override;

  // What a level map may be (LevelMapLimits.h).
  static constexpr engine::ImageLimits MapLimits() { return kLevelMapLimits; }

  // What a level cannot be played without, as (what to call it, template name): content names
  // the player's start and the finish. A map that spawns none of one of them is refused.
  std::vector<std::pair<std::string, std::string>> requiredTemplates;
  // Why the map cannot be played on level `level`, one phrase per missing thing ("no player
  // start"); empty when it can.
  std::vector<std::string> MissingFromMap(int level) const;

  // The resource path of a level's map.
  static std::string MapPath(int level) { return "Levels/level_" + std::to_string(level); }
  // Empty cells: alpha exactly 0, or green, blue and alpha all exactly 1 (IsEmptyCell).
  static bool IsEmpty(const engine::Color& c);
  // The first enabled row whose colour the pixel matches (ColorMatches: under 0.01 in red,
  // green and blue, alpha not compared), or null.
  const ColorToPrefab* Match(const engine::Color& c) const;

  // Builds the level from `map` for level `level`; false when it had to stop (an error line
  // was written): a map that cannot be played is refused before anything is spawned.
  bool Build(int level);

  // Whether the build ran to its end (headless runs and tests read it).
  bool built = false;

 private:
  void BackToMenu();
};

}  // namespace game
