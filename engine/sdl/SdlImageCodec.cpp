#include "engine/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace engine::sdl {

ImageResult SdlImageCodec::DecodePng(std::span<const uint8_t> bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return ImageResult::Fail("file is too large");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return ImageResult::Fail(SDL_GetError());
  SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!loaded) return ImageResult::Fail(std::string("cannot decode PNG: ") + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return ImageResult::Fail(std::string("cannot convert PNG pixels: ") + SDL_GetError());

  Image image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(image.At(0, row), src + static_cast<size_t>(row) * static_cast<size_t>(rgba->pitch), image.Stride());
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return {std::move(image), {}};
}

std::string SdlImageCodec::EncodePng(const Image& image, const std::string& path) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32,
                                         static_cast<int>(image.Stride()), SDL_PIXELFORMAT_RGBA32);
  if (!s) return SDL_GetError();
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0 ? std::string{} : std::string("cannot write PNG: ") + IMG_GetError();
}

}  // namespace engine::sdl
