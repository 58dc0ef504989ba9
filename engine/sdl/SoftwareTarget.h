#pragma once
// Draws frames into a 640 x 360 SDL surface with SDL's software renderer: screenshots and
// headless checks of what the window would show. Needs no display.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

class SoftwareTarget {
 public:
  explicit SoftwareTarget(Engine& engine);
  ~SoftwareTarget();
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  bool Ok() const { return renderer_ != nullptr; }
  // Draws the engine's current frame.
  bool Render();
  // The pixels of the last frame drawn.
  Image ReadImage() const;
  // Draws the current frame and writes it as a PNG file (creating its folder); an error line
  // names the path on failure.
  bool SavePng(const std::string& path);
  // Draw calls the last frame drawn handed to SDL.
  int DrawCalls() const { return drawer_ ? drawer_->DrawCalls() : 0; }

 private:
  Engine& engine_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
  DrawList list_;
};

}  // namespace engine::sdl
