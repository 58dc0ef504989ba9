#pragma once
// Scenes built in code and drawn with the software renderer, for checking pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlBackends.h"
#include "engine/sdl/SoftwareTarget.h"

namespace qmtest {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("qm_") + (info ? info->name() : "test") + "_" + std::to_string(::getpid());
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// 0xRRGGBBAA of a pixel given as a screen point (bottom-left origin, y up).
inline uint32_t ScreenPixel(const engine::Image& image, int x, int y) {
  const uint8_t* p = image.At(x, image.height - 1 - y);
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline uint32_t Opaque(uint32_t rgb) { return (rgb << 8) | 0xff; }

// Every channel of two 0xRRGGBBAA pixels within `tolerance`.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
  return true;
}

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture() { engine::sdl::InstallBackends(engine); }

  static std::shared_ptr<engine::Texture> Solid(int w, int h, uint32_t rgba = 0xffffffff) {
    return engine::Texture::Create(engine::Image(w, h, rgba));
  }

  engine::Camera& MakeCamera(engine::Vec2 position, uint32_t clearRgb) {
    auto& o = engine.CreateObject("Main Camera");
    o.transform().SetPosition(position);
    auto& cam = o.AddBehaviour<engine::Camera>();
    cam.backgroundColor = engine::Color::Hex(clearRgb);
    return cam;
  }

  // A one-unit square sprite (16 x 16 white pixels) in the given tint.
  engine::SpriteRenderer& MakeSprite(engine::Vec2 position, uint32_t tintRgb, int sortingOrder = 0,
                                     engine::Transform* parent = nullptr) {
    auto& o = engine.CreateObject("Sprite", parent);
    o.transform().SetPosition(position);
    auto& r = o.AddBehaviour<engine::SpriteRenderer>();
    r.sprite = engine::Sprite::Create(Solid(16, 16));
    r.color = engine::Color::Hex(tintRgb);
    r.sortingOrder = sortingOrder;
    return r;
  }

  engine::Image Render() {
    engine::sdl::SoftwareTarget target(engine);
    EXPECT_TRUE(target.Render());
    return target.ReadImage();
  }

  engine::Engine engine;
};

}  // namespace qmtest
