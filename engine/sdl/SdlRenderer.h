#pragma once
// Draws a DrawList with an SDL renderer (a window's or a software one). Each Texture is
// uploaded once and again only when its pixels change; texts are drawn with SDL2_ttf and kept
// as textures while they are in use.
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"

namespace engine::sdl {

class SdlRenderer {
 public:
  // `fontFile` is the TrueType font for every text; errors go to `log`.
  SdlRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile, Log& log);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears the current render target with the frame's clear colour and draws the frame.
  void Draw(const DrawList& list);

  // Where a range of commands lands on the current target: list pixels times `scale`, plus
  // `offset`. Texts are set in the font size times the scale, so they are as sharp as the
  // target's own pixels.
  struct Placement {
    float scale = 1.0f;
    Vec2 offset{};
  };
  // Draws commands [begin, end) without clearing.
  void DrawRange(const DrawList& list, size_t begin, size_t end, const Placement& placement);
  // Clears the current target with the frame's clear colour.
  void ClearTarget(const DrawList& list);

  size_t CachedTextureCount() const { return textures_.size(); }

 private:
  struct TextureEntry {
    std::weak_ptr<const Texture> owner;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
  };
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
  };
  SDL_Texture* TextureFor(const std::shared_ptr<const Texture>& texture);
  TTF_Font* FontFor(int size);
  void DrawTextItem(const DrawText& text);
  void DrawQuadItem(const DrawQuad& quad);
  void DrawQuadAsTriangles(const DrawQuad& quad, SDL_Texture* texture);
  void DropUnused();

  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  Log& log_;
  bool ttfStarted_ = false;
  bool fontErrorReported_ = false;
  std::unordered_map<const Texture*, TextureEntry> textures_;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::vector<SDL_Vertex> vertices_;
  uint64_t frame_ = 0;
};

}  // namespace engine::sdl
