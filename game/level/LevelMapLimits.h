#pragma once
// What a level map may be, checked before it is decoded: the game's loader and the map checker
// share it. The committed maps are at most 400 cells wide and 51 high; a level of up to 1024
// columns, 256 rows and 131072 cells (1024 x 128) in a file of up to 4 MiB builds in well under
// a second.
#include <cstdint>

#include "engine/render/Image.h"

namespace game {

inline constexpr int kMaxMapWidth = 1024;
inline constexpr int kMaxMapHeight = 256;
inline constexpr uint64_t kMaxMapCells = 1024 * 128;
inline constexpr uint64_t kMaxMapFileBytes = 4u * 1024u * 1024u;
inline constexpr engine::ImageLimits kLevelMapLimits{kMaxMapWidth, kMaxMapHeight, kMaxMapCells, kMaxMapFileBytes};

}  // namespace game
