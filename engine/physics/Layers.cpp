/*
 * Maps layer names to numbers and back through one fixed table, in which a name's position is its
 * layer number, and builds masks from names.
 */
#include "engine/physics/Layers.h"

namespace engine {

const std::array<std::string_view, kLayerCount>& LayerNames() {
  static const std::array<std::string_view, kLayerCount> names = {
      "Default",    "TransparentFX", "Ignore Raycast", "",      "Reserved", "UI",     "",          "",
      "Ground",     "OWPlatform",    "Ladder",         "Character", "Box",  "Wall",   "Enemy",     "Player",
      "Bullet",     "Interactable",  "Trigger",        "Coin",  "Hazard",   "Effect", "",          "",
      "",           "",              "",               "",      "",         "",       "",          ""};
  return names;
}

int NameToLayer(std::string_view name) {
  // Unnamed layers are stored as empty strings, so an empty name would otherwise match one of
  // them.
  if (name.empty()) return -1;
  const auto& names = LayerNames();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string_view LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return LayerNames()[static_cast<size_t>(layer)];
}

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
  uint32_t v = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // "Ground" (8) and "Wall" (13) give 256 + 8192 = 8448; unknown names and the reserved layer
    // set no bit.
    if (l >= 0 && l != kReservedLayer) v |= 1u << l;
  }
  return LayerMask(v);
}

}  // namespace engine
