// PNG header checks, the size limit, decoding and texture loading by resource path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Resources.h"
#include "engine/sdl/SdlImageCodec.h"
#include "game/level/LevelMapLimits.h"

#include <zlib.h>

namespace {

using namespace engine;
using qmtest::TempFolder;

// CRC-32 as PNG chunks carry it, one bit at a time with the lowest bit first. The register starts
// as all ones and is inverted at the end; leaving out either step gives checksums that readers
// refuse.
uint32_t Crc(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

// Overwrites four bytes in place, highest first, as PNG stores its numbers: 64 becomes 00 00 00
// 40. The vector must already reach at + 4, since nothing here grows or checks it.
void PutBigEndian(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Rewrites the declared size and, unless told otherwise, the header checksum to match.
std::vector<uint8_t> WithSize(std::vector<uint8_t> png, uint32_t w, uint32_t h, bool fixChecksum = true) {
  // Width starts at 16, after the 8-byte signature and the 4-byte length and 4-byte type of the
  // IHDR chunk; height follows at 20. The input must hold at least 33 bytes.
  PutBigEndian(png, 16, w);
  PutBigEndian(png, 20, h);
  // The checksum covers the type and the 13 data bytes, 17 from offset 12, and is stored right
  // after them at 29. With a stale one, a changed size would be refused for its checksum and never
  // reach the size checks.
  if (fixChecksum) PutBigEndian(png, 29, Crc(png.data() + 12, 17));
  return png;
}

// A file that cannot be opened gives an empty vector, not a failure.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Appends one whole chunk: length, type, data and checksum, 12 bytes more than the data. The
// length counts the data only, while the checksum covers type and data. The type must have four
// characters; empty data is fine and gives the 12-byte IEND.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  size_t at = png.size();
  png.resize(at + 12 + data.size());
  PutBigEndian(png, at, static_cast<uint32_t>(data.size()));
  std::copy(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4));
  std::copy(data.begin(), data.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
  PutBigEndian(png, at + 8 + data.size(), Crc(png.data() + at + 4, 4 + data.size()));
}

// The buffer starts at zlib's worst-case size, and compress2 writes the real length back into
// size, to which the result is cut.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// An RGBA picture of w x h whose image data is `raw` (filter bytes included), with the extra
// chunks put between the header and the image data.
std::vector<uint8_t> Png(uint32_t w, uint32_t h, const std::vector<uint8_t>& raw,
                         const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {}) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr(13, 0);
  PutBigEndian(ihdr, 0, w);
  PutBigEndian(ihdr, 4, h);
  // Eight bits per sample and colour type 6, which is RGBA. The bytes left at zero select the
  // standard compression and filtering and no interlacing.
  ihdr[8] = 8;
  ihdr[9] = 6;
  Chunk(png, "IHDR", ihdr);
  // These chunks start at offset 33, after the 8-byte signature and the 25-byte header chunk. An
  // extra IDAT therefore comes before the real one.
  for (const auto& [type, data] : extra) Chunk(png, type, data);
  Chunk(png, "IDAT", Deflate(raw));
  Chunk(png, "IEND", {});
  return png;
}

// Image data of a w x h RGBA picture: every row a filter byte and opaque red pixels.
std::vector<uint8_t> Rows(uint32_t w, uint32_t h) {
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < h; ++y) {
    // Filter 0 stores the row unchanged. Each row takes 1 + 4 * w bytes, so 64 x 16 comes to 16 *
    // 257 = 4112.
    raw.push_back(0);
    for (uint32_t x = 0; x < w; ++x) raw.insert(raw.end(), {255, 0, 0, 255});
  }
  return raw;
}

class PngTest : public qmtest::RenderFixture {
 protected:
  // A 2 x 2 picture: top row red, green; bottom row blue, half-transparent white.
  static Image Tiny() {
    Image img(2, 2);
    // One pixel per word with red in the highest byte; the shift below takes out red, green, blue
    // and alpha in turn.
    const uint32_t px[4] = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffff80};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k)
        img.pixels[static_cast<size_t>(i * 4 + k)] = static_cast<uint8_t>(px[i] >> (24 - 8 * k));
    return img;
  }
  std::vector<uint8_t> TinyPng() {
    auto file = folder.Path() / "tiny.png";
    // EncodePng answers with an error text, so an empty string means success.
    EXPECT_EQ(engine.Module<ImageIO>().EncodePng(Tiny(), file.string()), "");
    return ReadFile(file);
  }
  TempFolder folder;
};

TEST_F(PngTest, BrokenOrHostileBytesGiveAnErrorBeforeDecoding) {
  const std::vector<uint8_t> good = TinyPng();
  // The signature and header chunk take 33 bytes, all of which WithSize needs.
  ASSERT_GT(good.size(), 33u);
  auto flipped = good;
  flipped[1] = 'Q';
  // errorPart ties each refusal to its own check, so a row cannot pass because some other check
  // caught it first. The row of 1024 x 129 keeps both sides within the map limits, but its 132096
  // pixels exceed 131072.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageLimits limits;
    const char* errorPart;
  } cases[] = {
      {"empty", {}, {}, "signature"},
      {"cut inside the signature", {good.begin(), good.begin() + 5}, {}, "signature"},
      {"wrong signature", flipped, {}, "signature"},
      {"cut inside the header", {good.begin(), good.begin() + 20}, {}, "truncated"},
      {"size changed without its checksum", WithSize(good, 64, 64, false), {}, "checksum"},
      {"zero width", WithSize(good, 0, 2), {}, "invalid size"},
      {"huge declared size", WithSize(good, 0x7fffffff, 0x7fffffff), {}, "larger than"},
      {"one column over the level limit", WithSize(good, 4097, 1), {4096, 1024}, "larger than"},
      {"one row over the level limit", WithSize(good, 1, 1025), {4096, 1024}, "larger than"},
      {"a map one column too wide", WithSize(good, 1025, 1), game::kLevelMapLimits, "larger than"},
      {"a map one row too high", WithSize(good, 1, 257), game::kLevelMapLimits, "larger than"},
      {"a map with one cell too many", WithSize(good, 1024, 129), game::kLevelMapLimits, "131072 pixels"},
      {"a map file over its size cap", std::vector<uint8_t>(game::kMaxMapFileBytes + 1, 0), game::kLevelMapLimits,
       "bytes is larger than"},
  };
  for (const Case& c : cases) {
    ImageResult r = engine.Module<ImageIO>().DecodePng(c.bytes, c.limits);
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.name << ": " << r.error;
  }
  // A header that passes but a body cut short: the decoder reports it.
  std::vector<uint8_t> cut(good.begin(), good.begin() + 45);
  ImageResult r = engine.Module<ImageIO>().DecodePng(cut);
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.error.empty());
  // The limits themselves are allowed.
  EXPECT_TRUE(ReadPngHeader(WithSize(good, 4096, 1024)));
  // This picture and the next both hold exactly 131072 pixels, one at the greatest width allowed
  // and one at the greatest height, so a limit that refused equality would fail here.
  EXPECT_TRUE(engine.Module<ImageIO>().DecodePng(Png(1024, 128, Rows(1024, 128)), game::kLevelMapLimits));
  EXPECT_TRUE(engine.Module<ImageIO>().DecodePng(Png(512, 256, Rows(512, 256)), game::kLevelMapLimits));
}

TEST_F(PngTest, ImageDataIsBoundedByWhatTheHeaderDeclares) {
  ImageIO& io = engine.Module<ImageIO>();
  // A well-formed picture decodes; the same header over a stream that inflates to a hundred
  // times as much (a few kilobytes declaring megabytes) is refused once the budget is spent.
  ASSERT_TRUE(io.DecodePng(Png(64, 16, Rows(64, 16)), game::kLevelMapLimits));
  // The zeros come to 100 * 4112 = 411200 bytes, against the 4112 that a 64 x 16 header allows.
  std::vector<uint8_t> bomb = Png(64, 16, std::vector<uint8_t>(100 * Rows(64, 16).size(), 0));
  // Shows that the file itself is small, so what has to be caught is the inflated size.
  EXPECT_LT(bomb.size(), 8000u);
  // Each row breaks one rule of the chunk stream behind a good header. A 4 x 4 picture has only 4
  // * 17 = 68 raw bytes, far fewer than the 4096 in the extra IDAT. A capital first letter, as in
  // ABCD, marks a chunk that PNG readers may not skip; the small one in tEXt marks an optional
  // chunk.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* errorPart;
  } cases[] = {
      {"inflates past its size", bomb, "inflates to more"},
      {"inflates short of its size", Png(64, 16, Rows(64, 15)), "ends short"},
      {"image data not deflate", [] {
         auto png = Png(4, 4, Rows(4, 4));
         // The offset adds up the signature (8), the whole header chunk (25) and the length and
         // type of the IDAT (8).
         png[8 + 25 + 8] ^= 0xff;  // the first byte of the stream
         return png;
       }(), "broken"},
      {"more compressed bytes than the picture holds",
       Png(4, 4, Rows(4, 4), {{"IDAT", std::vector<uint8_t>(4096, 0)}}), "more than a picture"},
      {"an unknown chunk a reader must understand", Png(4, 4, Rows(4, 4), {{"ABCD", {1, 2, 3}}}), "unknown chunk"},
      {"a chunk longer than the file", [] {
         auto png = Png(4, 4, Rows(4, 4), {{"tEXt", {'a', 0, 'b'}}});
         // Offset 33 is the length field of the tEXt chunk, which now claims 268435456 bytes.
         PutBigEndian(png, 33, 0x10000000);
         return png;
       }(), "more than the file holds"},
      {"no end chunk", [] {
         auto png = Png(4, 4, Rows(4, 4));
         // Cuts off exactly the IEND chunk, which is 12 bytes because it has no data.
         png.resize(png.size() - 12);
         return png;
       }(), "end chunk"},
  };
  for (const Case& c : cases) {
    ImageResult r = io.DecodePng(c.bytes, game::kLevelMapLimits);
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.name << ": " << r.error;
  }
  // Text and other optional chunks are never inflated: a compressed-text bomb is dropped and
  // the picture reads.
  std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  std::vector<uint8_t> zeros = Deflate(std::vector<uint8_t>(50u * 1024u * 1024u, 0));
  text.insert(text.end(), zeros.begin(), zeros.end());
  ImageResult r = io.DecodePng(Png(4, 4, Rows(4, 4), {{"zTXt", text}}), game::kLevelMapLimits);
  ASSERT_TRUE(r) << r.error;
  // The last pixel is red, so the image data after the dropped chunk was read to its end.
  EXPECT_EQ(r.image->At(3, 3)[0], 255);
}

TEST_F(PngTest, TextureLoadsByResourcePathWithBottomLeftOrigin) {
  std::filesystem::create_directories(folder.Path() / "Levels");
  ASSERT_EQ(engine.Module<ImageIO>().EncodePng(Tiny(), (folder.Path() / "Levels/x.png").string()), "");
  auto& resources = engine.Module<Resources>();
  resources.SetAssetsFolder(folder.Path());
  // Resource paths carry no extension; the .png is added when the path is resolved.
  EXPECT_EQ(resources.ResolveTexturePath("Levels/x"), folder.Path() / "Levels/x.png");

  auto tex = resources.LoadTexture("Levels/x", {4096, 1024});
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->Width(), 2);
  EXPECT_EQ(tex->Height(), 2);
  // The picture is stored top row first while GetPixel counts rows from the bottom, so blue from
  // the second stored row answers at y = 0.
  EXPECT_EQ(tex->GetPixel(0, 0), (Color{0, 0, 1, 1}));             // bottom-left: blue
  EXPECT_EQ(tex->GetPixel(1, 0), (Color{1, 1, 1, 128 / 255.0f}));  // bottom-right
  EXPECT_EQ(tex->GetPixel(0, 1), (Color{1, 0, 0, 1}));             // top-left: red
  EXPECT_EQ(tex->GetPixel(1, 1), (Color{0, 1, 0, 1}));             // top-right: green
  EXPECT_EQ(resources.LoadTexture("Levels/x"), tex) << "served from the cache";
  // The texture is already cached, but at 2 x 2 it exceeds 1 x 1, so a cache hit must still be
  // measured against this call's limit.
  EXPECT_FALSE(resources.LoadTexture("Levels/x", {1, 1})) << "the cache respects the caller's limit";
}

TEST_F(PngTest, MissingBrokenOrEscapingPathsGiveNullAndAnErrorNamingThePath) {
  std::filesystem::create_directories(folder.Path() / "Levels");
  std::ofstream(folder.Path() / "Levels/bad.png") << "this is not a picture";
  auto& resources = engine.Module<Resources>();
  resources.SetAssetsFolder(folder.Path());
  for (const char* path : {"Levels/level_404", "Levels/bad", "../Levels/x", "/etc/passwd"}) {
    // A new capture for each path, so an error line from an earlier path cannot satisfy the check.
    LogCapture log(engine.log);
    engine.log.echoToStderr = false;
    EXPECT_FALSE(resources.LoadTexture(path)) << path;
    EXPECT_TRUE(log.ContainsPart(LogLevel::Error, std::string("\"") + path + "\"")) << path;
  }
}

// RGBA pictures are decoded in one pass of the codec's own; every row filter must give the
// picture it was made from, and what that pass refuses must come out as the general decoder
// (SDL_image) has it.
TEST_F(PngTest, EveryRowFilterDecodesToThePictureItWasMadeFrom) {
  // Picks whichever of left (a), above (b) and corner (c) is nearest to a + b - c, with ties going
  // to left, then above. For 10, 20 and 12 the sum is 18, the distances are 8, 2 and 6, and 20 is
  // chosen. The tie order is part of the PNG format; changing it would give rows that decode
  // wrongly.
  auto paeth = [](int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  // Image data of `picture` (rows top first) with row r filtered by filters[r % size].
  auto filtered = [&](const Image& picture, const std::vector<uint8_t>& filters) {
    std::vector<uint8_t> raw;
    const size_t stride = picture.Stride();
    for (int row = 0; row < picture.height; ++row) {
      uint8_t f = filters[static_cast<size_t>(row) % filters.size()];
      raw.push_back(f);
      const uint8_t* cur = picture.At(0, row);
      const uint8_t* up = row > 0 ? picture.At(0, row - 1) : nullptr;
      for (size_t i = 0; i < stride; ++i) {
        // Left means the same channel one pixel back, four bytes for RGBA. Neighbours outside the
        // picture count as 0, which covers the first column and the top row.
        int left = i >= 4 ? cur[i - 4] : 0, above = up ? up[i] : 0, corner = up && i >= 4 ? up[i - 4] : 0;
        // The average is taken in int, so the sum of two bytes cannot wrap before it is halved.
        int predicted = f == 1 ? left : f == 2 ? above : f == 3 ? (left + above) / 2 : f == 4 ? paeth(left, above, corner) : 0;
        // The difference wraps modulo 256: 3 - 5 is stored as 254, and adding 5 back gives 3. A
        // filter number above 4 writes the bytes unchanged, which is how the invalid row type
        // below is made.
        raw.push_back(static_cast<uint8_t>(cur[i] - (f <= 4 ? predicted : 0)));
      }
    }
    return raw;
  };
  auto noisy = [](int w, int h) {
    Image img(w, h);
    // A fixed seed gives the same picture on every run. The top byte is used because the low bits
    // of such a generator repeat quickly. Alpha is noise as well, so a decoder that altered
    // colours under transparency would be noticed.
    uint32_t x = 12345;
    for (uint8_t& b : img.pixels) {
      x = x * 1103515245u + 12345u;
      b = static_cast<uint8_t>(x >> 24);
    }
    return img;
  };
  ImageIO& io = engine.Module<ImageIO>();
  // Rows take their filters in rotation, so 11 rows run through all five twice and start again.
  // One column leaves the filters without a left neighbour, one row without a row above.
  struct Case {
    const char* name;
    int w, h;
    std::vector<uint8_t> filters;
  } cases[] = {
      {"none", 5, 3, {0}},        {"left", 5, 3, {1}},    {"above", 5, 3, {2}},
      {"average", 5, 3, {3}},     {"paeth", 5, 3, {4}},   {"every filter in turn", 7, 11, {0, 1, 2, 3, 4}},
      {"one column", 1, 6, {4, 3, 2, 1, 0}}, {"one row", 9, 1, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image picture = noisy(c.w, c.h);
    std::vector<uint8_t> png = Png(static_cast<uint32_t>(c.w), static_cast<uint32_t>(c.h), filtered(picture, c.filters));
    ImageResult r = io.DecodePng(png);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.image->pixels, picture.pixels);
  }
  // Refused by the one pass: the general decoder's answer, error included.
  Image picture = noisy(4, 4);
  // PNG defines row filters 0 to 4 only, so 5 is invalid although the chunk checksum is correct.
  std::vector<uint8_t> badFilter = Png(4, 4, filtered(picture, {5}));
  std::vector<uint8_t> badChecksum = Png(4, 4, filtered(picture, {1}));
  badChecksum[8 + 25 + 8 + 2] ^= 0x01;  // inside the image data; its checksum no longer matches
  for (const auto& bytes : {badFilter, badChecksum}) {
    ImageResult one = io.DecodePng(bytes);
    // The header can be dereferenced unchecked because only the image data was altered.
    ImageResult general = sdl::DecodePngWithSdlImage(bytes, *ReadPngHeader(bytes));
    // Compares the two decoders with each other instead of expecting a refusal, so the test does
    // not fix what SDL_image makes of these bytes.
    EXPECT_EQ(bool(one), bool(general));
    EXPECT_EQ(one.error, general.error);
  }
}

TEST_F(PngTest, EveryShippedPictureDecodesAsTheGeneralDecoderHasIt) {
  int pictures = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(QM_SOURCE_ASSETS)) {
    if (f.path().extension() != ".png") continue;
    std::vector<uint8_t> bytes = ReadFile(f.path());
    auto header = ReadPngHeader(bytes);
    // A file whose header is refused is passed over and not counted.
    if (!header) continue;
    SCOPED_TRACE(f.path().string());
    // Calls the codec directly with the parsed header, so no size limits are passed in.
    ImageResult one = engine.Module<ImageIO>().Codec()->DecodePng(bytes, *header);
    ImageResult general = sdl::DecodePngWithSdlImage(bytes, *header);
    ASSERT_TRUE(one && general);
    EXPECT_EQ(one.image->width, general.image->width);
    EXPECT_TRUE(one.image->pixels == general.image->pixels);
    ++pictures;
  }
  // Keeps the test from passing on an empty or wrong folder, where the loop would compare nothing.
  EXPECT_GT(pictures, 100);
}

TEST_F(PngTest, DeferredTexturesAreCheckedAtOnceAndDecodedWhenFirstRead) {
  std::filesystem::create_directories(folder.Path() / "Levels");
  ASSERT_EQ(engine.Module<ImageIO>().EncodePng(Tiny(), (folder.Path() / "Levels/x.png").string()), "");
  std::ofstream(folder.Path() / "Levels/bad.png") << "this is not a picture";
  // Passes every check but its image data does not inflate: found only when decoded.
  std::vector<uint8_t> broken = Png(3, 2, Rows(3, 2));
  broken[8 + 25 + 8] ^= 0xff;
  std::ofstream(folder.Path() / "Levels/broken.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(broken.data()), static_cast<std::streamsize>(broken.size()));
  auto& resources = engine.Module<Resources>();
  resources.SetAssetsFolder(folder.Path());
  engine.log.echoToStderr = false;

  auto tex = resources.LoadTextureDeferred("Levels/x");
  ASSERT_TRUE(tex);
  // The size below comes from the header alone; the pixels are not decoded until GetPixel asks for
  // one.
  EXPECT_FALSE(tex->Decoded());
  EXPECT_EQ(tex->Width(), 2);
  EXPECT_EQ(tex->Height(), 2);
  auto sprite = resources.LoadSpriteDeferred("Levels/x");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture, tex) << "one cached texture";
  EXPECT_EQ(sprite->rect.width, 2);
  EXPECT_FALSE(tex->Decoded()) << "a sprite of it needs only its size";
  EXPECT_EQ(tex->GetPixel(0, 1), (Color{1, 0, 0, 1}));
  EXPECT_TRUE(tex->Decoded());
  EXPECT_EQ(tex->GetImage().pixels, Tiny().pixels);

  // Trouble that shows without decoding must be reported by the load call itself, with null and an
  // error line, and not put off to the first read.
  for (const char* path : {"Levels/level_404", "Levels/bad", "../Levels/x"}) {
    LogCapture log(engine.log);
    EXPECT_FALSE(resources.LoadTextureDeferred(path)) << path;
    EXPECT_TRUE(log.ContainsPart(LogLevel::Error, std::string("\"") + path + "\"")) << path;
  }
  auto late = resources.LoadTextureDeferred("Levels/broken");
  // The header is good, so loading succeeds. The failure comes only at GetImage, which still
  // answers with a picture of the declared 3 x 2 size, so code that indexes by Width and Height
  // stays in range.
  ASSERT_TRUE(late);
  EXPECT_EQ(late->GetImage().pixels, Image(3, 2, 0).pixels) << "transparent at its declared size";
}

TEST(AssetsFolder, FallsBackToTheSourceTreeWhenNoneSitsBesideTheExecutable) {
  // The link /proc/self/exe leads to the running binary, so the folder does not depend on the
  // working directory.
  auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
  if (std::filesystem::exists(beside)) GTEST_SKIP() << "an assets folder sits beside the test binary";
  EXPECT_EQ(DefaultAssetsFolder(), std::filesystem::path(QM_SOURCE_ASSETS));
  EXPECT_TRUE(std::filesystem::exists(DefaultAssetsFolder() / "fonts/DejaVuSans.ttf"));
}

}  // namespace
