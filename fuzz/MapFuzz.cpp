// Feeds mutated map files through the map loader and the level generator, with the game's own
// colour table and cell templates: a broken or hostile file must give an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/level/ColorTable.h"
#include "content/level/LevelTemplates.h"
#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/GameManager.h"
#include "game/level/LevelGenerator.h"

namespace {

struct World {
  engine::Engine engine;
  content::LevelTemplates templates;
  std::vector<game::ColorToPrefab> table;
  World() {
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    templates = content::MakeLevelTemplates(engine);
    table = content::LoadColorTableFile(engine, templates);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  engine::Engine& e = world.engine;
  auto result = e.Module<engine::ImageIO>().DecodePng(std::span<const uint8_t>(data, size),
                                                      game::LevelGenerator::MapLimits());
  if (!result) return 0;
  // Not the loading scene: the generator's own first frame then leaves the build to us.
  game::GameLevel record;
  record.Level = 30;
  game::GameManager::GameLevel = record;
  engine::Scene& scene = e.CreateScene("Fuzz");
  auto& holder = scene.CreateObject("Level Generator");
  auto& gen = holder.AddBehaviour<game::LevelGenerator>();
  gen.map = engine::Texture::Create(std::move(*result.image));
  // Level 30: rows of later levels spawn the substitute.
  gen.colorMappings = world.table;
  gen.requiredTemplates = {{"player start", std::string(content::templates::kPlayerStart)},
                           {"finish point", std::string(content::templates::kFinishPoint)}};
  gen.maxBossCount = 3;
  gen.Build(30);
  e.RunFrame(0.02f);
  e.UnloadScene(&scene);
  e.RunFrame(0.02f);
  return 0;
}
