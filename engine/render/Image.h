#pragma once
// Decoded pictures and the PNG codec the platform backend provides.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// An RGBA8 picture: four bytes per pixel (red, green, blue, alpha), rows stored top row first
// as in a PNG file.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Image() = default;
  // A picture of the given size filled with one colour.
  Image(int w, int h, uint32_t rgba = 0);
  size_t Stride() const { return static_cast<size_t>(width) * 4; }
  // The 4 bytes of the pixel in column x of the stored row `row` (0 = top row).
  uint8_t* At(int x, int row) {
    return pixels.data() + static_cast<size_t>(row) * Stride() + static_cast<size_t>(x) * 4;
  }
  const uint8_t* At(int x, int row) const {
    return pixels.data() + static_cast<size_t>(row) * Stride() + static_cast<size_t>(x) * 4;
  }
  bool Valid() const { return width > 0 && height > 0 && pixels.size() == Stride() * static_cast<size_t>(height); }
};

// The largest picture a caller accepts.
struct ImageLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
};

// An image or the reason there is none.
struct ImageResult {
  std::optional<Image> image;
  std::string error;
  explicit operator bool() const { return image.has_value(); }
  static ImageResult Fail(std::string why) { return {std::nullopt, std::move(why)}; }
};

// What the IHDR chunk of a PNG file declares.
struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bitDepth = 0;
  uint8_t colourType = 0;
};

// Checks the 8-byte signature and the IHDR chunk (length, type, fields and checksum) of PNG
// bytes. Returns the header, or nothing with the reason in `error`.
std::optional<PngHeader> ReadPngHeader(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Turns PNG bytes into pixels and pixels into PNG files; the SDL backend provides one.
class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // Decodes PNG bytes whose header has already been checked.
  virtual ImageResult DecodePng(std::span<const uint8_t> bytes) = 0;
  // Writes the picture as a PNG file; returns an empty string on success, else the reason.
  virtual std::string EncodePng(const Image& image, const std::string& path) = 0;
};

// Engine module holding the installed codec. Every decode checks the header and the caller's
// size limit before the codec sees the bytes, so a broken or hostile file yields an error
// result, never a crash or a huge allocation.
class ImageIO : public EngineModule {
 public:
  explicit ImageIO(Engine&) {}
  void SetCodec(std::unique_ptr<ImageCodec> codec) { codec_ = std::move(codec); }
  bool HasCodec() const { return codec_ != nullptr; }

  ImageResult DecodePng(std::span<const uint8_t> bytes, ImageLimits limits = {});
  // Returns an empty string on success, else the reason.
  std::string EncodePng(const Image& image, const std::string& path);

 private:
  std::unique_ptr<ImageCodec> codec_;
};

}  // namespace engine
