#pragma once
// The checker's picture of a level as the player meets it: what each cell is for movement,
// the doors and their switches, the jump pads and the moving platforms' two ends. CheckMap
// builds it; the route search walks it.
#include <cstdint>
#include <vector>

#include "tools/mapcheck/MapCheck.h"
#include "tools/mapcheck/Route.h"

namespace tools {

struct GridDoor {
  Cell at;        // the door's own cell; its gate fills DoorHeight() cells from there up
  Cell switchAt;  // the switch that drives it
};

// A moving platform shuttles between its own cell and its route marker; a player rides it
// from standing on it at one end to standing on it at the other.
struct GridRide {
  Cell a, b;  // the platform's cells at its two ends
};

struct CellGrid {
  int width = 0, height = 0;
  std::vector<CellKind> kinds;
  std::vector<GridDoor> doors;
  std::vector<Cell> pads;
  std::vector<Cell> airDashes;  // power-ups that grant an air dash
  std::vector<GridRide> rides;
  Cell start, finish;
};

// The main path from the start to within one cell of the finish (doors open once their switch
// is stood on; an air dash is in hand once an air-dash power-up is passed): the least hardest move first, then the fewest cells travelled. `farthest` gets
// the rightmost column any path reaches and `reached` (when given) marks every standing cell
// any path reaches.
Route SearchRoute(const CellGrid& grid, const MapCheckOptions& options, int& farthest,
                  std::vector<uint8_t>* reached = nullptr);

}  // namespace tools
