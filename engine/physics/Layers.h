#pragma once
// Collision layers (0..31) with their names, and 32-bit layer masks built from names.
// Layer 4 is reserved: bodies move onto it while they cast rays, so no mask may contain it.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

constexpr int kLayerCount = 32;
constexpr int kReservedLayer = 4;

// The project's layer table. Unnamed layers are empty strings.
const std::array<std::string_view, kLayerCount>& LayerNames();
// Layer number of a name, or -1 when no layer has it.
int NameToLayer(std::string_view name);
std::string_view LayerToName(int layer);

struct LayerMask {
  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t v) : value(v) {}
  // Mask of the named layers; unknown names add nothing.
  static LayerMask FromNames(std::initializer_list<std::string_view> names);
  static constexpr LayerMask Everything() { return LayerMask(~(1u << kReservedLayer)); }
  static constexpr LayerMask Layer(int layer) {
    return layer >= 0 && layer < kLayerCount ? LayerMask(1u << layer) : LayerMask();
  }

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u; }
  constexpr bool Empty() const { return value == 0; }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
