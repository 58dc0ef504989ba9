#include "engine/sdl/SdlBackends.h"

#include <memory>

#include "engine/render/Image.h"
#include "engine/sdl/SdlImageCodec.h"

namespace engine::sdl {

void InstallBackends(Engine& engine) {
  auto& io = engine.Module<ImageIO>();
  if (!io.HasCodec()) io.SetCodec(std::make_unique<SdlImageCodec>());
}

}  // namespace engine::sdl
