#pragma once
// The main path through a level, as the map checker finds it: the moves a player makes from the
// start to the cage, each one within what the player can do on that level (the reach measured
// from the authored movement values, and only the skills open by then). The checker ranks the
// moves by how hard they are and reports the hardest; the level pilot (tools/pilot) plays the
// same moves in the real game to find a winning input script.
//
//   tools::Route r = tools::FindRoute(map, table, {.level = 12});
//   if (!r.found) ...;
//   for (const tools::Move& m : r.moves) ...
#include <string>
#include <vector>

#include "tools/mapcheck/MapCheck.h"

namespace tools {

// What the player does to get from one standing place to the next. Cells are map cells (x from
// the left, y from the bottom row up); a standing cell is the air cell the feet are in.
enum class MoveKind {
  Walk,         // along the floor (or a slope) to the next cell, no jump
  Fall,         // off an edge down to a lower floor
  StepJump,     // a standing or short jump up onto a nearby higher floor
  RunJump,      // one jump across a gap or up a ledge, from a run
  AirJump,      // a jump with the air jump at its top
  WallJump,     // up a shaft or a wall by jumps off its sides
  DashJump,     // a dash that runs into a jump (the dash skill)
  AirDash,      // a run jump with a dash at its top (only with an air-dash power-up taken)
  Ladder,       // up or down a ladder
  DropThrough,  // down through a one-way platform
  JumpPad,      // launched by a jump pad
  Ride,         // carried by a moving platform
  Switch,       // over a switch, which opens its door
};
const char* MoveName(MoveKind kind);

struct Move {
  MoveKind kind = MoveKind::Walk;
  Cell from, to;     // standing cells before and after the move
  int dir = 1;       // +1 to the right, -1 to the left, 0 straight up or down
  float difficulty = 0.0f;  // how hard the move is; comparable across moves and levels
};

struct Route {
  bool found = false;
  std::vector<Move> moves;       // from the start to the cage
  float hardest = 0.0f;          // the highest difficulty on the route
  MoveKind hardestKind = MoveKind::Walk;
  std::string hardestText;       // "wall jump, 7 cells up at x 120"
};

Route FindRoute(const Image& map, const ColorTable& table, const MapCheckOptions& options);

}  // namespace tools
