/*
 * Cuts each picture into frames on the first request and serves later requests from a map keyed by
 * name and pivot, so one picture asked for with two pivots is cut twice.
 */
#include "content/Sprites.h"

#include "engine/render/Resources.h"

namespace content {

const std::vector<std::shared_ptr<engine::Sprite>>& SpriteLibrary::Strip(const std::string& name, engine::Vec2 pivot) {
  std::string key = name + "@" + std::to_string(pivot.x) + "," + std::to_string(pivot.y);
  auto it = strips_.find(key);
  if (it != strips_.end()) return it->second;
  std::vector<std::shared_ptr<engine::Sprite>> frames;
  if (auto tex = engine_.Module<engine::Resources>().LoadTexture("sprites/" + name)) {
    int size = tex->Height();
    // A 64 x 16 picture gives frames at x = 0, 16, 32 and 48; a remainder narrower than the height
    // is dropped. The size test stops a zero height from looping forever.
    for (int x = 0; size > 0 && x + size <= tex->Width(); x += size)
      frames.push_back(engine::Sprite::Create(tex, {x, 0, size, size}, pivot));
  }
  // An empty result is stored as well, so a missing picture is not tried again. Map entries don't
  // move, so returned references survive later insertions.
  return strips_.emplace(key, std::move(frames)).first->second;
}

std::shared_ptr<engine::Sprite> SpriteLibrary::One(const std::string& name, engine::Vec2 pivot) {
  const auto& s = Strip(name, pivot);
  return s.empty() ? nullptr : s.front();
}

}  // namespace content
