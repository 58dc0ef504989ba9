/*
 * Renders the engine's current frame into memory and hands it out as an image or a PNG. The
 * constructor builds a surface, a renderer on it and a drawer on that, each needing the one
 * before. Render and SavePng refuse to work without the renderer, and ReadImage only copies what
 * the last Render left on the surface.
 */
#include "engine/sdl/SoftwareTarget.h"

#include <SDL_image.h>

#include <filesystem>
#include <system_error>

#include "engine/render/Graphics.h"
#include "engine/render/Resources.h"
#include "engine/render/Screen.h"
#include "engine/sdl/SdlImageCodec.h"
#include "engine/sdl/SdlBackends.h"

namespace engine::sdl {

SoftwareTarget::SoftwareTarget(Engine& engine) : engine_(engine) {
  InstallBackends(engine);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, Screen::kWidth, Screen::kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // A failed surface also leaves the renderer null, so one check covers both.
  if (!renderer_) {
    engine_.log.Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
    return;
  }
  drawer_ = std::make_unique<SdlRenderer>(renderer_, engine.Module<Resources>().ResolveFile("fonts/DejaVuSans.ttf"),
                                          engine.log);
}

SoftwareTarget::~SoftwareTarget() {
  // The drawer goes first: its cached textures belong to the renderer destroyed next.
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool SoftwareTarget::Render() {
  if (!Ok()) return false;
  engine_.Module<Graphics>().BuildFrame(list_);
  drawer_->Draw(list_);
  // SDL may still be holding queued draw calls; presenting carries them out, so the surface has
  // its pixels before it is read.
  SDL_RenderPresent(renderer_);
  return true;
}

Image SoftwareTarget::ReadImage() const {
  if (!surface_) return {};
  Image image(surface_->w, surface_->h);
  // The frame has no transparency: every pixel comes out opaque.
  SDL_ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels, surface_->pitch,
                    SDL_PIXELFORMAT_RGBA32, image.pixels.data(), static_cast<int>(image.Stride()));
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool SoftwareTarget::SavePng(const std::string& path) {
  if (!Render()) {
    engine_.log.Error("Cannot save screenshot " + path + ": no renderer");
    return false;
  }
  std::error_code ec;
  auto folder = std::filesystem::path(path).parent_path();
  // A bare file name has no folder to create.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (std::string error = WritePngFile(surface_, path); !error.empty()) {
    engine_.log.Error("Cannot save screenshot " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace engine::sdl
