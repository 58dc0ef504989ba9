#pragma once
// How a level map's pixel is read: whether it is an empty cell, whether it takes a colour table
// row's colour, and whether the row's own template is spawned on the level being built. The level generator, the colour table and the map tools all go through
// these functions. Plain C++ without the engine, so the tools link it without the engine.
//
// Channels are fractions from 0 to 1. A map is 8-bit: a channel of value v is read as
// MapChannel(v) = v / 255.0f, exactly as the engine's textures hand out their pixels, and a row's
// "#RRGGBB" colour is turned into fractions the same way.
#include <cmath>
#include <cstdint>

namespace game {

// An 8-bit channel as the fraction the game reads.
constexpr float MapChannel(uint8_t v) { return static_cast<float>(v) / 255.0f; }

// The match rule: each of red, green and blue differs by strictly less than 0.01; alpha is not
// compared. For 8-bit colours this accepts a difference of 0, 1 or 2 of 255 in each channel
// (2/255 is about 0.0078) and rejects 3 and more (3/255 is about 0.0118): the colour table test
// checks that for every pair of 8-bit channel values.
inline bool ChannelMatches(float row, float pixel) { return std::fabs(row - pixel) < 0.01f; }

inline bool ColorMatches(float rowR, float rowG, float rowB, float r, float g, float b) {
  return ChannelMatches(rowR, r) && ChannelMatches(rowG, g) && ChannelMatches(rowB, b);
}

// The empty-cell rule: alpha exactly 0, or green, blue and alpha all exactly 1 (white, and any
// colour with full green and blue: red is not examined). Such a cell is skipped unread.
inline bool IsEmptyCell(float g, float b, float a) { return a == 0.0f || (a == 1.0f && b == 1.0f && g == 1.0f); }

// A matched row spawns its own template from its MinLevel on; below it the substitute row's.
constexpr bool SpawnsOwnTemplate(int minLevel, int level) { return minLevel <= level; }

}  // namespace game
