#pragma once
// PNG files of the content tools: level maps and sprite strips as plain 8-bit RGBA pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// Pixels row by row from the top row of the picture, as an image editor shows them.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
  Rgba& At(int x, int row) { return pixels[static_cast<size_t>(row) * width + x]; }
  const Rgba& At(int x, int row) const { return pixels[static_cast<size_t>(row) * width + x]; }
  bool operator==(const Image&) const = default;
};

// Reads any PNG an editor may save (palette, grey, RGB, RGBA, 16-bit) as 8-bit RGBA.
// Returns false and fills `error` (naming the path) when the file is missing or broken.
bool LoadPng(const std::string& path, Image& out, std::string& error);

// Writes an 8-bit RGBA PNG. The same pixels always give the same bytes.
bool SavePng(const std::string& path, const Image& image, std::string& error);

}  // namespace tools
