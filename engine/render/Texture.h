#pragma once
// A picture the renderers draw from and game code reads pixel by pixel.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

class Texture {
 public:
  explicit Texture(Image image, std::string name = {});
  static std::shared_ptr<Texture> Create(Image image, std::string name = {}) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
  }

  // A texture of a known size whose pixels `decode` makes when they are first needed (drawn,
  // read or changed), so a picture that is never shown costs no more than its file's checks.
  // A decode that gives no picture of that size leaves the texture transparent.
  static std::shared_ptr<Texture> CreateDeferred(int width, int height, std::function<Image()> decode,
                                                 std::string name = {});

  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // False for a deferred texture until its pixels are first needed.
  bool Decoded() const { return !decode_; }

  // The colour of pixel (x, y), channels 0..1; (0, 0) is the bottom-left pixel. Coordinates
  // outside the picture are clamped to its edge.
  Color GetPixel(int x, int y) const;
  // Changes one pixel (same coordinates as GetPixel); call Apply to make renderers pick it up.
  void SetPixel(int x, int y, Color c);
  void Apply() { ++version_; }

  // The pixels, rows top row first.
  const Image& GetImage() const { return Pixels(); }
  // Bumped by Apply; renderers re-upload when it changes.
  uint64_t Version() const { return version_; }

  // The same shape in white with the original alpha, used to draw glows around sprites.
  std::shared_ptr<const Texture> Silhouette() const;

 private:
  const Image& Pixels() const {
    if (decode_) Decode();
    return image_;
  }
  void Decode() const;

  mutable Image image_;
  int width_ = 1, height_ = 1;
  mutable std::function<Image()> decode_;
  std::string name_;
  uint64_t version_ = 1;
  mutable std::shared_ptr<const Texture> silhouette_;
  mutable uint64_t silhouetteVersion_ = 0;
};

// 0..1 channel value to a byte, rounded, clamped.
inline uint8_t ToByte(float channel) {
  float c = channel < 0.0f ? 0.0f : channel > 1.0f ? 1.0f : channel;
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace engine
