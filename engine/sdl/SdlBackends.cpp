/*
 * Connects SDL to two engine modules: a PNG codec for ImageIO and an SDL_OpenURL opener for Links.
 */
#include "engine/sdl/SdlBackends.h"

#include <memory>
#include <string>

#include <SDL.h>

#include "engine/platform/Ads.h"
#include "engine/render/Image.h"
#include "engine/sdl/SdlImageCodec.h"

namespace engine::sdl {

void InstallBackends(Engine& engine) {
  auto& io = engine.Module<ImageIO>();
  // A codec that was set earlier stays in place.
  if (!io.HasCodec()) io.SetCodec(std::make_unique<SdlImageCodec>());
}

void InstallLinkOpener(Engine& engine) {
  engine.Module<Links>().SetOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
}

}  // namespace engine::sdl
