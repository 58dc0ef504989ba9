#pragma once
// A level's map as the pilot sees it: what each cell holds (read through the map checker's own
// rules), and the checker's main path through it.
#include <string>
#include <vector>

#include "tools/mapcheck/MapCheck.h"
#include "tools/mapcheck/Route.h"

namespace pilot {

struct Grid {
  int level = 0;
  int width = 0, height = 0;
  std::vector<tools::CellKind> kinds;  // row by row from the bottom
  std::vector<bool> pads;              // jump pads, likewise
  std::vector<bool> hurts;             // hazards and spikes, likewise
  tools::Route route;

  // Reads the level's map and colour table from the assets folder and finds the route; false
  // with `error` when the map cannot be read.
  bool Load(int level, std::string& error);

  tools::CellKind At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return y < 0 ? tools::CellKind::Solid : tools::CellKind::Empty;
    return kinds[static_cast<size_t>(y) * width + x];
  }
  bool Solid(int x, int y) const {
    tools::CellKind k = At(x, y);
    return k == tools::CellKind::Solid || k == tools::CellKind::Obstacle || k == tools::CellKind::Door;
  }
  bool Ladder(int x, int y) const { return At(x, y) == tools::CellKind::Ladder; }
  bool Hurts(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && hurts[static_cast<size_t>(y) * width + x];
  }
  bool Pad(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && pads[static_cast<size_t>(y) * width + x];
  }
};

}  // namespace pilot
