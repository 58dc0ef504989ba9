// Feeds mutated map files through the map loader and the level generator: a broken or hostile
// file must give an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/GameManager.h"
#include "game/level/LevelGenerator.h"

namespace {

struct World {
  engine::Engine engine;
  engine::Template ground;
  engine::Template marker;
  World() {
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    ground = engine.CreateTemplate("Ground");
    ground->SetLayer(engine::NameToLayer("Ground"));
    ground->AddBehaviour<engine::BoxCollider2D>();
    marker = engine.CreateTemplate("Marker");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  engine::Engine& e = world.engine;
  auto result = e.Module<engine::ImageIO>().DecodePng(std::span<const uint8_t>(data, size),
                                                      {game::LevelGenerator::kMaxMapWidth, game::LevelGenerator::kMaxMapHeight});
  if (!result) return 0;
  // Not the loading scene: the generator's own first frame then leaves the build to us.
  game::GameLevel record;
  record.Level = 30;
  game::GameManager::GameLevel = record;
  engine::Scene& scene = e.CreateScene("Fuzz");
  auto& holder = scene.CreateObject("Level Generator");
  auto& gen = holder.AddBehaviour<game::LevelGenerator>();
  gen.map = engine::Texture::Create(std::move(*result.image));
  game::ColorToPrefab row;
  row.Description = "Ground";
  row.color = engine::Color::Hex(0x000000);
  row.prefab = world.ground;
  gen.colorMappings.push_back(row);
  row.Description = "Late";
  row.color = engine::Color::Hex(0xff0000);
  row.prefab = world.marker;
  row.MinLevel = 50;
  gen.colorMappings.push_back(row);
  row.Description = "Substitute";
  row.color = engine::Color::Hex(0x00ff00);
  row.MinLevel = 0;
  row.IsDefaultObjectDiffrentLevel = true;
  gen.colorMappings.push_back(row);
  gen.maxBossCount = 3;
  gen.Build(30);
  e.RunFrame(0.02f);
  e.UnloadScene(&scene);
  e.RunFrame(0.02f);
  return 0;
}
