#pragma once
// PNG decoding and encoding with SDL2_image.
#include "engine/render/Image.h"

namespace engine::sdl {

class SdlImageCodec : public ImageCodec {
 public:
  ImageResult DecodePng(std::span<const uint8_t> bytes) override;
  std::string EncodePng(const Image& image, const std::string& path) override;
};

}  // namespace engine::sdl
