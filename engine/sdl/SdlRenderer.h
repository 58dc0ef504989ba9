#pragma once
// Draws a DrawList with an SDL renderer (a window's or a software one). Pictures live in the
// texture atlas, so consecutive quads and triangles that share an atlas page and a blend mode
// go to SDL as one batch of triangles: one draw call where there were dozens. Plain colours
// draw with the page's white block and batch with their neighbours. The list's order is kept
// exactly: a batch only ever joins draws that follow one another. (SDL's software renderer
// blits each upright rectangle of a batch exactly; turned pictures go to it one by one.) Texts are set with SDL2_ttf
// and kept as pictures in the atlas while they are in use.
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
#include "engine/sdl/TextureAtlas.h"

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

  // Draw calls handed to SDL since the target was last cleared (a frame's, after Draw).
  int DrawCalls() const { return drawCalls_; }
  const TextureAtlas& Atlas() const { return atlas_; }

 private:
  struct TextEntry {
    std::shared_ptr<Texture> picture;  // white on transparent, tinted as it is drawn
    uint64_t lastUsed = 0;
  };
  TTF_Font* FontFor(int size);
  void DrawTextItem(const DrawText& text);
  void DrawQuadItem(const DrawQuad& quad);
  void DrawTriangles(const DrawList& list, const DrawCommand& cmd, Vec2 scale, Vec2 offset);
  // Joins the batch of `texture` and `blend`, handing the batch so far to SDL first when it
  // has another texture or blend mode.
  void Use(SDL_Texture* texture, SDL_BlendMode blend);
  // Four corners with their texture pixels (in the place's texture), as two triangles split
  // along the corner 0 to corner 2 diagonal.
  void AddCorners(const TexturePlace& place, SDL_BlendMode blend, SDL_Color color, const Vec2 pos[4],
                  const float u[4], const float v[4]);
  // Hands the batch to SDL as one draw call.
  void Flush();
  void DropUnused();

  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  Log& log_;
  bool software_ = false;  // SDL's software renderer (headless frames and screenshots)
  bool ttfStarted_ = false;
  bool fontErrorReported_ = false;
  TextureAtlas atlas_;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, TextEntry> texts_;
  SDL_Texture* batchTexture_ = nullptr;
  SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
  std::vector<SDL_Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  uint64_t frame_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine::sdl
