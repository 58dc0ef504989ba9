#pragma once
// The game's pictures: horizontal strips of square frames in assets/sprites, cut into
// sprites once and kept for the run.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace content {

class SpriteLibrary : public engine::EngineModule {
 public:
  explicit SpriteLibrary(engine::Engine& engine) : engine_(engine) {}
  static SpriteLibrary& Of(engine::Engine& e) { return e.Module<SpriteLibrary>(); }

  // The frames of "sprites/<name>.png": square, as tall as the picture, left to right. Empty
  // (with the loader's error line) when the picture is missing.
  const std::vector<std::shared_ptr<engine::Sprite>>& Strip(const std::string& name, engine::Vec2 pivot = {0.5f, 0.5f});
  // The first frame, or null.
  std::shared_ptr<engine::Sprite> One(const std::string& name, engine::Vec2 pivot = {0.5f, 0.5f});

 private:
  engine::Engine& engine_;
  std::map<std::string, std::vector<std::shared_ptr<engine::Sprite>>> strips_;
};

}  // namespace content
