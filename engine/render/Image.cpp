#include "engine/render/Image.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace engine {

Image::Image(int w, int h, uint32_t rgba) : width(w < 0 ? 0 : w), height(h < 0 ? 0 : h) {
  pixels.resize(Stride() * static_cast<size_t>(height));
  const uint8_t c[4] = {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                        static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
  for (size_t i = 0; i < pixels.size(); i += 4)
    for (size_t k = 0; k < 4; ++k) pixels[i + k] = c[k];
}

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk: length (4), type (4), 13 data bytes, checksum (4).
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 13 + 4;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xffffffffu;
  for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

uint32_t ReadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool ValidDepth(uint8_t colourType, uint8_t depth) {
  switch (colourType) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;  // palette
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;  // RGB, grey + alpha, RGBA
    default:
      return false;
  }
}

std::optional<PngHeader> Refuse(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<PngHeader> ReadPngHeader(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
    return Refuse(error, "not a PNG file (bad signature)");
  if (bytes.size() < kHeaderBytes) return Refuse(error, "truncated PNG header");
  const uint8_t* chunk = bytes.data() + 8;
  if (ReadBigEndian(chunk) != 13 || std::string_view(reinterpret_cast<const char*>(chunk + 4), 4) != "IHDR")
    return Refuse(error, "PNG file does not start with an IHDR chunk");
  if (Crc32(bytes.subspan(12, 4 + 13)) != ReadBigEndian(chunk + 8 + 13))
    return Refuse(error, "PNG header checksum mismatch");
  const uint8_t* d = chunk + 8;
  PngHeader h;
  h.width = ReadBigEndian(d);
  h.height = ReadBigEndian(d + 4);
  h.bitDepth = d[8];
  h.colourType = d[9];
  if (h.width == 0 || h.height == 0 || h.width > 0x7fffffffu || h.height > 0x7fffffffu)
    return Refuse(error, "PNG header declares an invalid size");
  if (!ValidDepth(h.colourType, h.bitDepth) || d[10] != 0 || d[11] != 0 || d[12] > 1)
    return Refuse(error, "PNG header declares an unknown pixel format");
  return h;
}

ImageResult ImageIO::DecodePng(std::span<const uint8_t> bytes, ImageLimits limits) {
  std::string why;
  auto header = ReadPngHeader(bytes, &why);
  if (!header) return ImageResult::Fail(why);
  if (header->width > static_cast<uint32_t>(std::max(limits.maxWidth, 0)) ||
      header->height > static_cast<uint32_t>(std::max(limits.maxHeight, 0)))
    return ImageResult::Fail("image of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                             " pixels is larger than the allowed " + std::to_string(limits.maxWidth) + " x " +
                             std::to_string(limits.maxHeight));
  if (!codec_) return ImageResult::Fail("no image codec installed");
  ImageResult result = codec_->DecodePng(bytes);
  if (result && (result.image->width != static_cast<int>(header->width) ||
                 result.image->height != static_cast<int>(header->height) || !result.image->Valid()))
    return ImageResult::Fail("decoded image does not match its header");
  return result;
}

std::string ImageIO::EncodePng(const Image& image, const std::string& path) {
  if (!image.Valid()) return "invalid image";
  if (!codec_) return "no image codec installed";
  return codec_->EncodePng(image, path);
}

}  // namespace engine
