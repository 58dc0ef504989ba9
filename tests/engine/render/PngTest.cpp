// PNG header checks, the size limit, decoding and texture loading by resource path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Resources.h"

namespace {

using namespace engine;
using qmtest::TempFolder;

uint32_t Crc(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

void PutBigEndian(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Rewrites the declared size and, unless told otherwise, the header checksum to match.
std::vector<uint8_t> WithSize(std::vector<uint8_t> png, uint32_t w, uint32_t h, bool fixChecksum = true) {
  PutBigEndian(png, 16, w);
  PutBigEndian(png, 20, h);
  if (fixChecksum) PutBigEndian(png, 29, Crc(png.data() + 12, 17));
  return png;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PngTest : public qmtest::RenderFixture {
 protected:
  // A 2 x 2 picture: top row red, green; bottom row blue, half-transparent white.
  static Image Tiny() {
    Image img(2, 2);
    const uint32_t px[4] = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffff80};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k)
        img.pixels[static_cast<size_t>(i * 4 + k)] = static_cast<uint8_t>(px[i] >> (24 - 8 * k));
    return img;
  }
  std::vector<uint8_t> TinyPng() {
    auto file = folder.Path() / "tiny.png";
    EXPECT_EQ(engine.Module<ImageIO>().EncodePng(Tiny(), file.string()), "");
    return ReadFile(file);
  }
  TempFolder folder;
};

TEST_F(PngTest, BrokenOrHostileBytesGiveAnErrorBeforeDecoding) {
  const std::vector<uint8_t> good = TinyPng();
  ASSERT_GT(good.size(), 33u);
  auto flipped = good;
  flipped[1] = 'Q';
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
  // The level limit itself is allowed.
  EXPECT_TRUE(ReadPngHeader(WithSize(good, 4096, 1024)));
}

TEST_F(PngTest, TextureLoadsByResourcePathWithBottomLeftOrigin) {
  std::filesystem::create_directories(folder.Path() / "Levels");
  ASSERT_EQ(engine.Module<ImageIO>().EncodePng(Tiny(), (folder.Path() / "Levels/x.png").string()), "");
  auto& resources = engine.Module<Resources>();
  resources.SetAssetsFolder(folder.Path());
  EXPECT_EQ(resources.ResolveTexturePath("Levels/x"), folder.Path() / "Levels/x.png");

  auto tex = resources.LoadTexture("Levels/x", {4096, 1024});
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->Width(), 2);
  EXPECT_EQ(tex->Height(), 2);
  EXPECT_EQ(tex->GetPixel(0, 0), (Color{0, 0, 1, 1}));             // bottom-left: blue
  EXPECT_EQ(tex->GetPixel(1, 0), (Color{1, 1, 1, 128 / 255.0f}));  // bottom-right
  EXPECT_EQ(tex->GetPixel(0, 1), (Color{1, 0, 0, 1}));             // top-left: red
  EXPECT_EQ(tex->GetPixel(1, 1), (Color{0, 1, 0, 1}));             // top-right: green
  EXPECT_EQ(resources.LoadTexture("Levels/x"), tex) << "served from the cache";
  EXPECT_FALSE(resources.LoadTexture("Levels/x", {1, 1})) << "the cache respects the caller's limit";
}

TEST_F(PngTest, MissingBrokenOrEscapingPathsGiveNullAndAnErrorNamingThePath) {
  std::filesystem::create_directories(folder.Path() / "Levels");
  std::ofstream(folder.Path() / "Levels/bad.png") << "this is not a picture";
  auto& resources = engine.Module<Resources>();
  resources.SetAssetsFolder(folder.Path());
  for (const char* path : {"Levels/level_404", "Levels/bad", "../Levels/x", "/etc/passwd"}) {
    LogCapture log(engine.log);
    engine.log.echoToStderr = false;
    EXPECT_FALSE(resources.LoadTexture(path)) << path;
    EXPECT_TRUE(log.ContainsPart(LogLevel::Error, std::string("\"") + path + "\"")) << path;
  }
}

TEST(AssetsFolder, FallsBackToTheSourceTreeWhenNoneSitsBesideTheExecutable) {
  auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
  if (std::filesystem::exists(beside)) GTEST_SKIP() << "an assets folder sits beside the test binary";
  EXPECT_EQ(DefaultAssetsFolder(), std::filesystem::path(QM_SOURCE_ASSETS));
  EXPECT_TRUE(std::filesystem::exists(DefaultAssetsFolder() / "fonts/DejaVuSans.ttf"));
}

}  // namespace
