/*
 * Screens PNG bytes before a codec decodes them, and checks the decoded picture afterwards.
 * CheckPng compares file size, header and dimensions with the caller's limits, then
 * KeepPictureChunks copies the needed chunks and their compressed size is weighed against
 * PngHeader::RawBytes. DecodeCheckedPng passes the result to the codec and refuses pixels that
 * disagree with the header. Failures travel as an empty optional or a failed ImageResult with a
 * reason. ImageIO applies the same path with its installed codec.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace engine {

// Negative sizes become 0, giving an empty picture that Valid() rejects. The colour is packed with
// red in the top byte: 0xff8000ff fills with 255, 128, 0, 255.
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

// One CRC-32 remainder per byte value, computed at compile time, so Crc32 can consume a whole byte
// per step instead of a bit.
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

// Each byte is widened to uint32_t before shifting; a plain uint8_t would promote to signed int,
// and a first byte of 128 or more would shift into the sign bit. Bytes 0, 0, 1, 0 give 256.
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
  // The checksum covers the type and data but not the length: 17 bytes from offset 12, which is
  // the 8-byte signature plus the 4-byte length.
  if (Crc32(bytes.subspan(12, 4 + 13)) != ReadBigEndian(chunk + 8 + 13))
    return Refuse(error, "PNG header checksum mismatch");
  const uint8_t* d = chunk + 8;
  PngHeader h;
  h.width = ReadBigEndian(d);
  h.height = ReadBigEndian(d + 4);
  h.bitDepth = d[8];
  h.colourType = d[9];
  // PNG sizes are limited to 31 bits, which also lets later code cast an accepted width or height
  // to int without changing it.
  if (h.width == 0 || h.height == 0 || h.width > 0x7fffffffu || h.height > 0x7fffffffu)
    return Refuse(error, "PNG header declares an invalid size");
  // d[10] and d[11] are the compression and filter methods, for which PNG defines only 0. d[12] is
  // the interlace method: 0 for none, 1 for seven passes.
  if (!ValidDepth(h.colourType, h.bitDepth) || d[10] != 0 || d[11] != 0 || d[12] > 1)
    return Refuse(error, "PNG header declares an unknown pixel format");
  h.interlaced = d[12] == 1;
  return h;
}

uint64_t PngHeader::RawBytes() const {
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const uint64_t bitsPerPixel = static_cast<uint64_t>(channels) * bitDepth;
  // A row is rounded up to whole bytes and preceded by one filter byte: 10 pixels of 1 bit take 2
  // + 1 = 3 bytes. A pass without columns or rows adds nothing, not even filter bytes.
  auto rows = [&](uint64_t w, uint64_t h) { return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8); };
  if (!interlaced) return rows(width, height);
  // The seven passes of the interlaced layout: first column and row, then the steps between.
  constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const auto& p : kPass) {
    // Counts the columns a pass touches, rounding up. For start 4 and step 8, a width of 5 gives
    // (5 - 4 + 7) / 8 = 1. A width of 4 has none, and the comparison also keeps the unsigned
    // subtraction from wrapping.
    uint64_t w = width > static_cast<uint32_t>(p[0]) ? (width - p[0] + p[2] - 1) / p[2] : 0;
    uint64_t h = height > static_cast<uint32_t>(p[1]) ? (height - p[1] + p[3] - 1) / p[3] : 0;
    total += rows(w, h);
  }
  return total;
}

std::optional<PngChunks> KeepPictureChunks(std::span<const uint8_t> bytes, std::string* error) {
  auto refuse = [&](std::string why) -> std::optional<PngChunks> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  PngChunks out;
  {
    std::string why;
    auto header = ReadPngHeader(bytes, &why);
    if (!header) return refuse(why);
    out.header = *header;
  }
  out.bytes.assign(bytes.begin(), bytes.begin() + 8);
  bool palette = false, imageData = false, end = false;
  size_t at = 8;
  while (!end) {
    // The subtraction cannot wrap: the header check guarantees at least 33 bytes, and `at` moves
    // on only after a chunk is known to fit. The 12 bytes are a chunk's length, type and checksum,
    // its size when it holds no data.
    if (bytes.size() - at < 12) return refuse("PNG file ends without its end chunk");
    const uint32_t length = ReadBigEndian(bytes.data() + at);
    const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
    for (char c : type)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return refuse("PNG file holds a broken chunk");
    // The length is compared with the space left, before it is used to advance or to copy, so an
    // oversized value never forms an iterator past the end.
    if (length > bytes.size() - at - 12)
      return refuse("PNG chunk '" + std::string(type) + "' declares " + std::to_string(length) +
                    " bytes, more than the file holds");
    const size_t chunkBytes = 12 + static_cast<size_t>(length);
    bool keep = false;
    if (type == "IHDR") {
      // ReadPngHeader has already established an IHDR at offset 8, so one found anywhere else is a
      // duplicate.
      if (at != 8) return refuse("PNG file holds a second header");
      keep = true;
    } else if (type == "PLTE" || type == "tRNS") {
      // Both chunks affect how pixels are interpreted, so PNG requires them ahead of the first
      // IDAT.
      if (imageData) return refuse("PNG chunk '" + std::string(type) + "' comes after the image data");
      palette = palette || type == "PLTE";
      keep = true;
    } else if (type == "IDAT") {
      imageData = true;
      out.imageDataBytes += length;
      keep = true;
    } else if (type == "IEND") {
      // Ends the walk, so bytes trailing the end chunk are not copied.
      end = keep = true;
    } else if (type[0] >= 'A' && type[0] <= 'Z') {
      // A chunk whose name starts with a capital must be understood to read the picture.
      return refuse("PNG file holds the unknown chunk '" + std::string(type) + "'");
    }
    // Chunks with a lowercase first letter that matched no branch are optional by PNG's naming
    // rule; they are skipped over without being copied.
    if (keep) out.bytes.insert(out.bytes.end(), bytes.begin() + at, bytes.begin() + at + chunkBytes);
    at += chunkBytes;
  }
  if (!imageData) return refuse("PNG file holds no image data");
  if (out.header.colourType == 3 && !palette) return refuse("PNG palette picture without its palette");
  return out;
}

std::optional<PngChunks> CheckPng(std::span<const uint8_t> bytes, const ImageLimits& limits, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<PngChunks> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Cheapest checks first: the file size, then the fixed-size header and its dimensions, and only
  // then the chunk walk that copies data.
  if (bytes.size() > limits.maxFileBytes)
    return fail("file of " + std::to_string(bytes.size()) + " bytes is larger than the allowed " +
                std::to_string(limits.maxFileBytes));
  std::string why;
  auto header = ReadPngHeader(bytes, &why);
  if (!header) return fail(why);
  // Negative limits count as 0 and so refuse every picture, instead of turning into huge unsigned
  // values.
  const uint64_t maxPixels = limits.maxPixels > 0 ? limits.maxPixels
                                                  : static_cast<uint64_t>(std::max(limits.maxWidth, 0)) *
                                                        static_cast<uint64_t>(std::max(limits.maxHeight, 0));
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and slip under the pixel
  // limit.
  const uint64_t pixels = static_cast<uint64_t>(header->width) * header->height;
  if (header->width > static_cast<uint32_t>(std::max(limits.maxWidth, 0)) ||
      header->height > static_cast<uint32_t>(std::max(limits.maxHeight, 0)) || pixels > maxPixels)
    return fail("image of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                " pixels is larger than the allowed " + std::to_string(limits.maxWidth) + " x " +
                std::to_string(limits.maxHeight) + " (" + std::to_string(maxPixels) + " pixels)");
  auto chunks = KeepPictureChunks(bytes, &why);
  if (!chunks) return fail(why);
  // Compressed data is at most a little larger than what it inflates to (stored blocks add 5
  // bytes in 65535; a poor encoder's fixed codes add up to an eighth): image data well beyond
  // that cannot belong to this picture.
  const uint64_t raw = chunks->header.RawBytes();
  // A 16 x 16 picture of 8-bit RGBA inflates to 16 * (1 + 64) = 1040 bytes, so up to 1040 + 260 +
  // 1024 = 2324 compressed bytes are accepted. The fixed part matters mostly for tiny pictures.
  if (chunks->imageDataBytes > raw + raw / 4 + 1024)
    return fail("PNG image data of " + std::to_string(chunks->imageDataBytes) +
                " bytes is more than a picture of its size can hold");
  return chunks;
}

ImageResult DecodeCheckedPng(ImageCodec* codec, const PngChunks& chunks) {
  if (!codec) return ImageResult::Fail("no image codec installed");
  ImageResult result = codec->DecodePng(chunks.bytes, chunks.header);
  // The codec's output is compared with the header that passed the limits, and Valid() confirms
  // that the buffer length fits the size, which At() relies on without checking.
  if (result && (result.image->width != static_cast<int>(chunks.header.width) ||
                 result.image->height != static_cast<int>(chunks.header.height) || !result.image->Valid()))
    return ImageResult::Fail("decoded image does not match its header");
  return result;
}

ImageResult DecodePng(ImageCodec* codec, std::span<const uint8_t> bytes, const ImageLimits& limits) {
  std::string why;
  auto chunks = CheckPng(bytes, limits, &why);
  if (!chunks) return ImageResult::Fail(why);
  return DecodeCheckedPng(codec, *chunks);
}

ImageResult ImageIO::DecodePng(std::span<const uint8_t> bytes, ImageLimits limits) {
  // The namespace qualifier is needed: inside the class, the member of the same name hides the
  // free function.
  return engine::DecodePng(codec_.get(), bytes, limits);
}

std::string ImageIO::EncodePng(const Image& image, const std::string& path) {
  if (!image.Valid()) return "invalid image";
  if (!codec_) return "no image codec installed";
  return codec_->EncodePng(image, path);
}

}  // namespace engine
