#pragma once
// The room book of the level generator: small rooms drawn as text, the top line the top row.
//
//   #  ground          W  wall             =  one-way platform   H  ladder
//   /  slope up        \  slope down       c  crumbling platform m  moving platform
//   w  its route marker (right in the row or above in the column)
//   ^  spikes          x  fire             p  jump pad           k  checkpoint
//   s  switch          D  door (its gate fills the five cells above it)
//   o  coin            B  barrel           C  chest              M  mana
//   h  heart           u  power-up         q  crate to carry
//   e  a walker or brute  g  an archer or thrower  a  a flyer   .  air
//
// A room's left and right columns stand on ground: where the player comes in and goes out. A
// column whose bottom cell is not ground is a pit: the generator carries it down to the
// level's bottom row, where a checkpoint return sends a faller back. An optional first line of
// '-' and '~' marks the columns ('~') that the generator may repeat to widen the room.
#include <string>
#include <vector>

namespace tools {

enum class RoomRole {
  Filler,  // easy ground between the rooms that matter
  Intro,   // a piece met for the first time, in a safe form
  Combo,   // a piece with others
  Test,    // a piece at its hardest
};

struct Room {
  const char* name;
  int chapter;  // the chapter (0 to 4) the room belongs to; later chapters use it too
  int from;     // the level within that chapter (0 to 19) it is first met on
  RoomRole role;
  const char* purpose;
  std::vector<std::string> picture;
};

const std::vector<Room>& Rooms();

}  // namespace tools
