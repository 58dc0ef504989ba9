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

// The largest picture a caller accepts: its declared width, height and pixel count, and the
// size of its file. All of them are checked before anything is decoded.
struct ImageLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
  // Pixels in all; 0 allows maxWidth x maxHeight.
  uint64_t maxPixels = 0;
  // Bytes of the whole file (a 4096 x 4096 RGBA picture stored without compression is about
  // 64 MiB).
  uint64_t maxFileBytes = 128u * 1024u * 1024u;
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
  bool interlaced = false;
  // Bytes the image data inflates to: every row of every pass with its filter byte.
  uint64_t RawBytes() const;
};

// Checks the 8-byte signature and the IHDR chunk (length, type, fields and checksum) of PNG
// bytes. Returns the header, or nothing with the reason in `error`.
std::optional<PngHeader> ReadPngHeader(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Walks every chunk of PNG bytes and keeps what a picture needs: the header, the palette and
// its transparency, the image data and the end. Text, colour profiles and everything else are
// left out, so nothing but the image data is ever inflated. Refused: a chunk that runs past the
// end of the file, an unknown chunk the format says a reader must understand, a palette picture
// without its palette, no image data, or no end. The kept chunks are copied unchanged (their
// checksums stay valid).
struct PngChunks {
  PngHeader header;
  std::vector<uint8_t> bytes;  // signature and the kept chunks
  uint64_t imageDataBytes = 0;  // compressed bytes in all image data chunks
};
std::optional<PngChunks> KeepPictureChunks(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Turns PNG bytes into pixels and pixels into PNG files; the SDL backend provides one.
class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // Decodes PNG bytes whose chunks have already been checked (KeepPictureChunks): `header` is
  // what they declare. A codec stops once the image data inflates past header.RawBytes().
  virtual ImageResult DecodePng(std::span<const uint8_t> bytes, const PngHeader& header) = 0;
  // Writes the picture as a PNG file; returns an empty string on success, else the reason.
  virtual std::string EncodePng(const Image& image, const std::string& path) = 0;
};

// Checks PNG bytes against the limits and hands the picture's chunks to the codec: a broken or
// hostile file yields an error result, never a crash, a huge allocation or a long wait.
ImageResult DecodePng(ImageCodec* codec, std::span<const uint8_t> bytes, const ImageLimits& limits);
// The checks of DecodePng alone: the picture's chunks, or nothing with the reason in `error`.
std::optional<PngChunks> CheckPng(std::span<const uint8_t> bytes, const ImageLimits& limits, std::string* error);
// The codec's decode of checked chunks, refused when it does not match their header.
ImageResult DecodeCheckedPng(ImageCodec* codec, const PngChunks& chunks);

// Engine module holding the installed codec; its decode is the one above.
class ImageIO : public EngineModule {
 public:
  explicit ImageIO(Engine&) {}
  void SetCodec(std::unique_ptr<ImageCodec> codec) { codec_ = std::move(codec); }
  bool HasCodec() const { return codec_ != nullptr; }
  ImageCodec* Codec() const { return codec_.get(); }
  // The codec, shared with pictures that decode later.
  std::shared_ptr<ImageCodec> SharedCodec() const { return codec_; }

  ImageResult DecodePng(std::span<const uint8_t> bytes, ImageLimits limits = {});
  // Returns an empty string on success, else the reason.
  std::string EncodePng(const Image& image, const std::string& path);

 private:
  std::shared_ptr<ImageCodec> codec_;
};

}  // namespace engine
