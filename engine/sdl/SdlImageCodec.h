#pragma once
// PNG decoding and encoding with SDL2_image.
#include <SDL.h>

#include <string>

#include "engine/render/Image.h"

namespace engine::sdl {

// Before SDL_image sees the bytes, the image data is inflated once on its own with a budget of
// what the header declares: a stream that would inflate to more (a small file declaring
// hundreds of megabytes), or that ends short or broken, is refused after at most that much
// work.
class SdlImageCodec : public ImageCodec {
 public:
  ImageResult DecodePng(std::span<const uint8_t> bytes, const PngHeader& header) override;
  std::string EncodePng(const Image& image, const std::string& path) override;
};

// Decodes a picture of any form through SDL_image, after checking that its image data
// inflates to what its header declares. The codec's own decoding takes the common form
// (8-bit RGBA) in one pass and hands everything else to this.
ImageResult DecodePngWithSdlImage(std::span<const uint8_t> bytes, const PngHeader& header);

// Writes the surface as a PNG file: encoded in memory, then written and closed with every
// error checked (a full disk or an unwritable path is an error, not a truncated file).
// Returns the error, empty on success.
std::string WritePngFile(SDL_Surface* surface, const std::string& path);

}  // namespace engine::sdl
