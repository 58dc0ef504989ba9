#pragma once
// What a level map may be, checked before it is decoded: the game's loader and the map checker
// share it. The committed maps are at most 400 cells wide and 51 high; a level of up to 1024
// columns, 256 rows and 131072 cells (1024 x 128) in a file of up to 4 MiB builds in well under
// a second.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace game {

inline constexpr int kMaxMapWidth = 1024;
inline constexpr int kMaxMapHeight = 256;
inline constexpr uint64_t kMaxMapCells = 1024 * 128;
inline constexpr uint64_t kMaxMapFileBytes = 4u * 1024u * 1024u;
inline constexpr engine::ImageLimits kLevelMapLimits{kMaxMapWidth, kMaxMapHeight, kMaxMapCells, kMaxMapFileBytes};

// What a map may spawn. The ground and walls are plain static blocks and may fill a map; every
// other kind moves, thinks or is touched each step, so a map of thousands of them plays far
// slower than real time. The committed maps spawn at most 7356 ground cells, 118 of any other
// kind (coins), about 400 objects besides the ground and walls, and 7691 in all.
inline constexpr int kMaxTilesOfAKind = 40000;
inline constexpr int kMaxObjectsOfAKind = 500;
inline constexpr int kMaxObjects = 2000;  // besides the ground and walls
inline constexpr int kMaxSpawned = 50000;

inline bool IsTerrainTile(std::string_view templateName) { return templateName == "Ground" || templateName == "Wall"; }

// The counts over those caps, one text each, from the number spawned of each template (by
// name); empty when the map is within them. The game refuses such a map and the map checker
// reports it.
inline std::vector<std::string> SpawnCapFaults(const std::vector<std::pair<std::string, int>>& counts) {
  std::vector<std::string> out;
  int64_t objects = 0, all = 0;
  for (const auto& [name, n] : counts) {
    const bool tile = IsTerrainTile(name);
    const int cap = tile ? kMaxTilesOfAKind : kMaxObjectsOfAKind;
    if (n > cap)
      out.push_back(std::to_string(n) + " " + name + " cells, more than the " + std::to_string(cap) +
                    " allowed of one kind");
    all += n;
    if (!tile) objects += n;
  }
  if (objects > kMaxObjects)
    out.push_back(std::to_string(objects) + " objects besides the ground and walls, more than the " +
                  std::to_string(kMaxObjects) + " allowed");
  if (all > kMaxSpawned)
    out.push_back(std::to_string(all) + " cells that spawn something, more than the " + std::to_string(kMaxSpawned) +
                  " allowed");
  return out;
}

}  // namespace game
