/*
 * Decodes PNG bytes into RGBA images and writes images out as PNG files. DecodePng first tries
 * DecodeRgba8, which inflates and unfilters 8-bit RGBA itself; if that gives nothing,
 * DecodePngWithSdlImage starts again from the same bytes, checks them with CheckImageData and
 * passes them to SDL_image. EncodePng wraps the pixels in a surface for WritePngFile, where
 * SDL_image writes into a byte vector through the Grow callbacks before the target file is opened.
 */
#include "engine/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace engine::sdl {

namespace {

uint32_t ReadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Inflates the image data of checked chunks into a scratch buffer, counting what comes out;
// stops at the first byte past `budget`. Empty on success, else the reason.
std::string CheckImageData(std::span<const uint8_t> bytes, uint64_t budget) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "cannot start inflating the image data";
  std::vector<uint8_t> scratch(64 * 1024);
  uint64_t produced = 0;
  int rc = Z_OK;
  std::string error;
  // Starts behind the 8-byte PNG signature. A chunk has 4 bytes of length, 4 of type, the data and
  // 4 of checksum, hence the 12: a chunk at 8 with 100 data bytes is followed by one at 120.
  for (size_t at = 8; at + 12 <= bytes.size() && rc != Z_STREAM_END && error.empty();) {
    const uint32_t length = ReadBigEndian(bytes.data() + at);
    const bool idat = std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0;
    if (idat) {
      // The cast only satisfies zlib's non-const pointer type; inflate does not write to its
      // input. The stream state carries on from one IDAT chunk to the next, because PNG may split
      // a single zlib stream over several.
      z.next_in = const_cast<Bytef*>(bytes.data() + at + 8);
      z.avail_in = length;
      while (z.avail_in > 0 && rc != Z_STREAM_END) {
        // Each round overwrites the scratch buffer, as only the number of bytes matters. The
        // budget is therefore overrun by at most one buffer, 64 KiB, before the loop stops.
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        rc = inflate(&z, Z_NO_FLUSH);
        produced += scratch.size() - z.avail_out;
        if (produced > budget) {
          error = "PNG image data inflates to more than the " + std::to_string(budget) + " bytes its header declares";
          break;
        }
        if (rc != Z_OK && rc != Z_STREAM_END) {
          error = std::string("PNG image data is broken (") + (z.msg ? z.msg : "inflate error") + ")";
          break;
        }
      }
    }
    at += 12 + static_cast<size_t>(length);
  }
  inflateEnd(&z);
  if (!error.empty()) return error;
  if (produced < budget) return "PNG image data ends short of the picture its header declares";
  return {};
}

// Picks whichever of left (a), above (b) and corner (c) is nearest to a + b - c, with ties going
// to a, then b. For 10, 20 and 12 the target is 18 and the distances are 8, 2 and 6, so the result
// is 20. The order of the ties is part of the PNG format and must stay as it is.
uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
  const int p = int{a} + int{b} - int{c};
  const int pa = std::abs(p - int{a}), pb = std::abs(p - int{b}), pc = std::abs(p - int{c});
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// 8-bit RGBA without interlacing, the form of every picture the game ships: the image data is
// inflated once, straight into a buffer of the size the header declares, and its rows are
// unfiltered into the picture. Anything else, and any doubt (a checksum that does not match,
// data that inflates to more or less than declared, an unknown row filter), gives nothing, and
// the caller decodes the bytes the general way, which reports what is wrong.
std::optional<Image> DecodeRgba8(std::span<const uint8_t> bytes, const PngHeader& header) {
  if (header.bitDepth != 8 || header.colourType != 6 || header.interlaced) return std::nullopt;
  const uint64_t rawBytes = header.RawBytes();
  // zlib counts the output space in a 32-bit uInt, so a larger picture is left to the general
  // decoder.
  if (header.width == 0 || header.height == 0 || rawBytes > static_cast<uint64_t>(UINT32_MAX)) return std::nullopt;
  // The buffer starts uninitialised; the total_out test after the loop makes sure that every byte
  // was written before a row is read.
  std::unique_ptr<uint8_t[]> raw(new uint8_t[static_cast<size_t>(rawBytes)]);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_out = raw.get();
  z.avail_out = static_cast<uInt>(rawBytes);
  int rc = Z_OK;
  bool ok = true;
  for (size_t at = 8; ok && at + 12 <= bytes.size() && rc != Z_STREAM_END;) {
    const uint32_t length = ReadBigEndian(bytes.data() + at);
    // The loop condition has already made sure of 12 bytes from here, so the subtraction cannot
    // wrap.
    if (length > bytes.size() - at - 12) {
      ok = false;
      break;
    }
    if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) {
      // A PNG checksum covers the type and the data but not the length field, hence the start at 4
      // and the 4 extra bytes.
      const uLong crc = crc32(0L, bytes.data() + at + 4, 4 + length);
      if (crc != ReadBigEndian(bytes.data() + at + 8 + length)) {
        ok = false;
        break;
      }
      z.next_in = const_cast<Bytef*>(bytes.data() + at + 8);
      z.avail_in = length;
      while (z.avail_in > 0 && rc != Z_STREAM_END) {
        // The output space is never refilled. Data that goes on past the declared size runs out of
        // room, and inflate then returns an error code.
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
          ok = false;
          break;
        }
      }
    }
    at += 12 + static_cast<size_t>(length);
  }
  // zlib reports the stream end only after its own checksum has matched, and the equal count means
  // that raw is exactly full.
  ok = ok && rc == Z_STREAM_END && z.total_out == rawBytes;
  inflateEnd(&z);
  if (!ok) return std::nullopt;

  const int w = static_cast<int>(header.width), h = static_cast<int>(header.height);
  Image image(w, h);
  const size_t stride = image.Stride();
  for (int row = 0; row < h; ++row) {
    // A raw row is one filter byte and then stride bytes: with a stride of 8, rows start at 0, 9
    // and 18.
    const uint8_t* line = raw.get() + static_cast<size_t>(row) * (stride + 1);
    const uint8_t filter = line[0];
    ++line;
    uint8_t* out = image.At(0, row);
    // Filters refer to finished pixels, so up points into the picture and not into raw, and rows
    // must be handled from top to bottom.
    const uint8_t* up = row > 0 ? image.At(0, row - 1) : nullptr;
    // The first pixel has no left or corner neighbour: Average takes half the pixel above it and
    // Paeth the pixel above; on the top row nothing is above.
    switch (filter) {
      case 0:
        std::memcpy(out, line, stride);
        break;
      case 1:
        std::memcpy(out, line, 4);
        // Four bytes back is the same colour channel of the pixel to the left. Sums wrap at 256,
        // as the format wants: 250 + 10 gives 4.
        for (size_t i = 4; i < stride; ++i) out[i] = static_cast<uint8_t>(line[i] + out[i - 4]);
        break;
      case 2:
        if (!up) {
          std::memcpy(out, line, stride);
          break;
        }
        for (size_t i = 0; i < stride; ++i) out[i] = static_cast<uint8_t>(line[i] + up[i]);
        break;
      case 3:
        if (!up) {
          std::memcpy(out, line, 4);
          for (size_t i = 4; i < stride; ++i) out[i] = static_cast<uint8_t>(line[i] + out[i - 4] / 2);
          break;
        }
        for (size_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(line[i] + up[i] / 2);
        // Left and above are added as int before halving, so 200 and 100 average to 150 with no
        // carry lost.
        for (size_t i = 4; i < stride; ++i) out[i] = static_cast<uint8_t>(line[i] + (int{out[i - 4]} + int{up[i]}) / 2);
        break;
      case 4:
        if (!up) {  // above and the corner are 0: Paeth picks the left
          std::memcpy(out, line, 4);
          for (size_t i = 4; i < stride; ++i) out[i] = static_cast<uint8_t>(line[i] + out[i - 4]);
          break;
        }
        for (size_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(line[i] + up[i]);
        for (size_t i = 4; i < stride; ++i) out[i] = static_cast<uint8_t>(line[i] + Paeth(out[i - 4], up[i], up[i - 4]));
        break;
      default:
        return std::nullopt;
    }
  }
  return image;
}

}  // namespace

ImageResult SdlImageCodec::DecodePng(std::span<const uint8_t> bytes, const PngHeader& header) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return ImageResult::Fail("file is too large");
  if (std::optional<Image> image = DecodeRgba8(bytes, header)) return {std::move(*image), {}};
  return DecodePngWithSdlImage(bytes, header);
}

ImageResult DecodePngWithSdlImage(std::span<const uint8_t> bytes, const PngHeader& header) {
  // SDL_RWFromConstMem takes the size as an int. The check is repeated here because this function
  // can also be called directly.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return ImageResult::Fail("file is too large");
  if (std::string why = CheckImageData(bytes, header.RawBytes()); !why.empty()) return ImageResult::Fail(why);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return ImageResult::Fail(SDL_GetError());
  SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
  // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(rw);
  if (!loaded) return ImageResult::Fail(std::string("cannot decode PNG: ") + IMG_GetError());
  // RGBA32 means the bytes R, G, B, A in memory order on any machine.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return ImageResult::Fail(std::string("cannot convert PNG pixels: ") + SDL_GetError());

  Image image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  // Copied row by row, because the surface's pitch may be larger than the image's stride.
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(image.At(0, row), src + static_cast<size_t>(row) * static_cast<size_t>(rgba->pitch), image.Stride());
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return {std::move(image), {}};
}

std::string SdlImageCodec::EncodePng(const Image& image, const std::string& path) {
  // The surface borrows the image's pixels without copying them, so freeing it later leaves the
  // image intact.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32,
                                         static_cast<int>(image.Stride()), SDL_PIXELFORMAT_RGBA32);
  if (!s) return SDL_GetError();
  std::string error = WritePngFile(s, path);
  SDL_FreeSurface(s);
  return error;
}

namespace {

// An SDL stream that appends what is written to a byte vector.
Sint64 GrowSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size()); }
// Allows only seeks that end up at the current end. With 100 bytes written, an absolute seek to
// 100 succeeds and one to 0 returns -1 with an SDL error.
Sint64 GrowSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  Sint64 size = static_cast<Sint64>(bytes->size());
  if (whence == RW_SEEK_END && offset == 0) return size;
  if ((whence == RW_SEEK_CUR && offset == 0) || (whence == RW_SEEK_SET && offset == size)) return size;
  return SDL_SetError("the PNG buffer only appends");
}
size_t GrowRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t GrowWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  const auto* p = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), p, p + size * count);
  return count;
}
// Frees the stream object alone; the byte vector belongs to WritePngFile.
int GrowClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

std::string WritePngFile(SDL_Surface* surface, const std::string& path) {
  std::vector<uint8_t> bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return SDL_GetError();
  rw->size = GrowSize;
  rw->seek = GrowSeek;
  rw->read = GrowRead;
  rw->write = GrowWrite;
  rw->close = GrowClose;
  rw->hidden.unknown.data1 = &bytes;
  // The 1 has SDL_image close the stream, which runs GrowClose. Opening the file truncates it, so
  // this comes first: a failed encode leaves an existing file untouched.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0) return std::string("cannot encode PNG: ") + IMG_GetError();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return std::string("cannot open for writing: ") + std::strerror(errno);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Saved at once, since the flush and close below may overwrite errno; the first error is the one
  // reported.
  int writeErrno = ok ? 0 : errno;
  ok = std::fflush(f) == 0 && ok;
  if (!ok && writeErrno == 0) writeErrno = errno;
  // fclose stands first in the condition so that it runs even after an earlier error.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    writeErrno = errno;
  }
  if (!ok) return std::string("cannot write: ") + std::strerror(writeErrno);
  return {};
}

}  // namespace engine::sdl
