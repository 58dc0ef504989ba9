#pragma once
// Builds a level from its map image: one template object per coloured pixel, looked up in an
// authored colour table. It holds back objects of higher levels, promotes late enemies to
// bosses, gives the ground tiles the picture of the level's background set, resets the level
// score and starts the level's music. It runs once, on the level scene's first frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "game/level/BackgroundImagesController.h"
#include "game/level/ColorToPrefab.h"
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

  // Largest map the loader accepts.
  static constexpr int kMaxMapWidth = 4096;
  static constexpr int kMaxMapHeight = 1024;

  // The resource path of a level's map.
  static std::string MapPath(int level) { return "Levels/level_" + std::to_string(level); }
  // Empty cells: alpha exactly 0, or green, blue and alpha all exactly 1 (IsEmptyCell).
  static bool IsEmpty(const engine::Color& c);
  // The first enabled row whose colour the pixel matches (ColorMatches: under 0.01 in red,
  // green and blue, alpha not compared), or null.
  const ColorToPrefab* Match(const engine::Color& c) const;

  // Builds the level from `map` for level `level`; false when it had to stop (an error line
  // was written).
  bool Build(int level);

  // Whether the build ran to its end (headless runs and tests read it).
  bool built = false;

 private:
  void BackToMenu();
};

}  // namespace game
