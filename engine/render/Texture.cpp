/*
 * Holds a picture whose pixels may be decoded late, and derives a white silhouette from it. Pixel
 * access runs a pending decode first, while the size is known beforehand. A cached silhouette
 * takes up SetPixel changes only after Apply.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)) {
  // One transparent pixel keeps the size at least 1 x 1, which the clamping in GetPixel needs.
  if (!image_.Valid()) image_ = Image(1, 1, 0);
  width_ = image_.width;
  height_ = image_.height;
}

std::shared_ptr<Texture> Texture::CreateDeferred(int width, int height, std::function<Image()> decode,
                                                 std::string name) {
  auto t = std::make_shared<Texture>(Image(1, 1, 0), std::move(name));
  if (width > 0 && height > 0 && decode) {
    t->width_ = width;
    t->height_ = height;
    t->image_ = Image();
    t->decode_ = std::move(decode);
  }
  return t;
}

void Texture::Decode() const {
  // Taken out before the call, so the decode runs once and a read from inside it does not start
  // another.
  std::function<Image()> decode = std::move(decode_);
  decode_ = nullptr;
  Image image = decode();
  image_ = image.Valid() && image.width == width_ && image.height == height_ ? std::move(image)
                                                                            : Image(width_, height_, 0);
}

Color Texture::GetPixel(int x, int y) const {
  const Image& image = Pixels();
  x = std::clamp(x, 0, image.width - 1);
  y = std::clamp(y, 0, image.height - 1);
  // Rows are stored top first, so y is flipped: in a picture 10 high, y 0 reads row 9.
  const uint8_t* p = image.At(x, image.height - 1 - y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
  // Decoding must come first, or a later decode would replace the changed pixel.
  Pixels();
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  uint8_t* p = image_.At(x, image_.height - 1 - y);
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

std::shared_ptr<const Texture> Texture::Silhouette() const {
  if (silhouette_ && silhouetteVersion_ == version_) return silhouette_;
  Image white = Pixels();
  for (size_t i = 0; i < white.pixels.size(); i += 4) white.pixels[i] = white.pixels[i + 1] = white.pixels[i + 2] = 255;
  silhouette_ = std::make_shared<Texture>(std::move(white), name_ + " (silhouette)");
  silhouetteVersion_ = version_;
  return silhouette_;
}

}  // namespace engine
