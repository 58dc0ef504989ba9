/*
 * Moves pictures between PNG files and plain RGBA arrays, with an SDL surface as the step between.
 * Both functions report trouble by returning false with the path at the head of `error`, and free
 * the surfaces they made whether they succeed or fail.
 */
#include "tools/common/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>

namespace tools {

bool LoadPng(const std::string& path, Image& out, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = path + ": cannot read the picture (" + IMG_GetError() + ")";
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // The conversion made its own copy, so the source can go before the null check and the failure
  // path leaks nothing.
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = path + ": cannot convert the picture to RGBA (" + SDL_GetError() + ")";
    return false;
  }
  out = Image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int row = 0; row < rgba->h; ++row) {
    // Rows are copied one at a time because a surface's pitch may be larger than width × 4.
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
    std::memcpy(&out.At(0, row), src, static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

bool SavePng(const std::string& path, const Image& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = path + ": nothing to write (empty picture)";
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure here is not reported by itself; it shows when IMG_SavePNG cannot open the file.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The surface only borrows the pixels; IMG_SavePNG writes them as 8-bit RGBA.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Rgba*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = path + ": cannot make a surface (" + SDL_GetError() + ")";
    return false;
  }
  int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    error = path + ": cannot write the picture (" + IMG_GetError() + ")";
    return false;
  }
  return true;
}

}  // namespace tools
