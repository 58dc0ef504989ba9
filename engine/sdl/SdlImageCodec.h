#pragma once
// PNG decoding and encoding with SDL2_image.
#include <SDL.h>

#include <string>

#include "engine/render/Image.h"

namespace engine::sdl {

class SdlImageCodec : public ImageCodec {
 public:
  ImageResult DecodePng(std::span<const uint8_t> bytes) override;
  std::string EncodePng(const Image& image, const std::string& path) override;
};

// Writes the surface as a PNG file: encoded in memory, then written and closed with every
// error checked (a full disk or an unwritable path is an error, not a truncated file).
// Returns the error, empty on success.
std::string WritePngFile(SDL_Surface* surface, const std::string& path);

}  // namespace engine::sdl
