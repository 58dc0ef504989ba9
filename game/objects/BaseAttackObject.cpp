/*
 * Shared breaking steps for objects the player strikes. A contents list is checked once by
 * CheckFeatures, later laid out by SpillFeatures, and DestroyAttackObject then shows the effect
 * and removes the object.
 */
#include "game/objects/BaseAttackObject.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

namespace {
constexpr float kSpillStep = 0.3f;

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void BaseAttackObject::DestroyAttackObject() {
  if (DestroyEffect) engine().Spawn(DestroyEffect, transform().Position(), transform().Rotation());
  engine().Remove(gameObject());
}

void SpillFeatures(engine::Behaviour& from, const std::vector<engine::Template>& features) {
  engine::Engine& e = from.engine();
  engine::Vec2 at = from.transform().Position();
  float x = at.x;
  for (const engine::Template& feature : features) {
    // The step is taken even for an empty entry or one that spills nothing. From x = 0, a first
    // coin entry with 2 copies puts them at 0.6 and 0.9, and the next entry's first copy lands at
    // 1.5.
    x += kSpillStep;
    if (!feature) continue;
    std::string name = Lower(feature->name);
    int copies = 0;
    if (name == "coin")
      copies = e.random.Range(2, 5);  // 2 to 4
    else if (name == "addheal50")
      copies = 1;
    else
      copies = e.random.Range(0, 100) > 50 ? 1 : 0;
    for (int i = 0; i < copies; ++i) {
      x += kSpillStep;
      e.Spawn(feature, engine::Vec2{x, at.y}, 0.0f);
    }
  }
}

// Stops at the first empty entry, numbered from 1 in the message. An empty list passes.
bool CheckFeatures(engine::Behaviour& owner, const std::vector<engine::Template>& features) {
  for (size_t i = 0; i < features.size(); ++i)
    if (!features[i]) {
      owner.engine().log.Error("\"" + owner.gameObject().name + "\": content item " + std::to_string(i + 1) +
                               " names no known template; the object stays unbroken");
      return false;
    }
  return true;
}

}  // namespace game
