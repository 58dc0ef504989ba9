/*
 * Maps drawn as text, or generated, go through the map checker, and its report is compared with
 * what each map was drawn to show. Small maps pass through `Draw`, which turns letters into the
 * colours of the shared table, and then mostly through `Check`, which leaves the border test out;
 * tests about the border, enemies and spawn caps call `tools::CheckMap` themselves. Cells in
 * reports count x from the left and y from the bottom row, while the text maps and pixels count
 * rows from the top. The last tests run the checker on the committed levels and generate a sample
 * of them again. The tests share the table and nothing else, so they can run in any order.
 */
#include "tools/mapcheck/MapCheck.h"

#include <gtest/gtest.h>

#include "game/level/LevelMapLimits.h"

#include <map>

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/platform/TestFolder.h"
#include "content/objects/MapPowerUps.h"
#include "tools/common/Png.h"
#include "tools/mapcheck/Reach.h"
#include "tools/mapcheck/Route.h"
#include "tools/mapgen/MapGen.h"

namespace {

using testing_support::TestFolder;
using tools::ColorTable;
using tools::Image;
using tools::MapReport;
using tools::Rgba;

const std::string kAssets = QM_SOURCE_ASSETS;

// Reads the table once, on the first call, and hands out the same const object afterwards. A read
// error is reported in whichever test calls first, and the run then goes on with whatever was
// read. Tests that need a different table copy this one and change the copy.
const ColorTable& Table() {
  static ColorTable table = [] {
    ColorTable t;
    std::vector<std::string> errors;
    EXPECT_TRUE(content::ReadColorTableFile(kAssets + "/ColorTable.json", t, errors)) << testing::PrintToString(errors);
    return t;
  }();
  return table;
}

Rgba ColourOf(std::string_view templateName) {
  // A negative row means that the name is not in the table. That is reported as a failure and a
  // default colour is returned, so that the index below is not taken with a negative number.
  int row = Table().FindTemplate(templateName);
  EXPECT_GE(row, 0) << templateName;
  return row < 0 ? Rgba{} : tools::ToRgba(Table().rows[row].color);
}

// A small map drawn as text, top line = top row of the picture.
Image Draw(const std::vector<std::string>& lines) {
  namespace t = content::templates;
  // Each letter stands for one template name, looked up in the real colour table. Two characters
  // are handled before the lookup and are therefore missing here: '.' leaves the cell as the image
  // was created, and '?' paints a colour for the unknown colour case.
  static const std::pair<char, std::string_view> legend[] = {
      {'#', t::kGround},       {'W', t::kWall},           {'=', t::kOneWayPlatform}, {'H', t::kLadder},
      {'/', t::kSlopeUpRight}, {'\\', t::kSlopeDownRight}, {'S', t::kPlayerStart},    {'F', t::kFinishPoint},
      {'o', t::kCoin},         {'B', t::kBarrel},         {'e', "Enemy_1"},          {'m', t::kMovingPlatform},
      {'b', "Enemy_10"},       {'w', t::kPlatformWaypoint}, {'x', t::kHazard},         {'^', t::kSpikes},
      {'D', t::kDoor},         {'s', t::kSwitch},         {'p', t::kPowerUp}};
  // The first line sets the width, so the list must not be empty and no later line may be shorter
  // than the first. Anything beyond that width in a longer line would be dropped.
  Image image(static_cast<int>(lines[0].size()), static_cast<int>(lines.size()));
  for (int row = 0; row < image.height; ++row)
    for (int x = 0; x < image.width; ++x) {
      char c = lines[row][x];
      if (c == '.') continue;
      if (c == '?') {
        // The bytes 0x12, 0x34, 0x56 are what the checker prints as #123456, the text expected by
        // the unknown colour case in ReportsBadMapsReadBackFromDisk. The two must be changed
        // together.
        image.At(x, row) = {0x12, 0x34, 0x56, 255};
        continue;
      }
      auto it = std::find_if(std::begin(legend), std::end(legend), [&](auto& p) { return p.first == c; });
      // A letter missing from the legend fails the test and leaves its cell unpainted, so a typing
      // slip in a map shows up as itself and not just as an odd report.
      EXPECT_NE(it, std::end(legend)) << c;
      if (it != std::end(legend)) image.At(x, row) = ColourOf(it->second);
    }
  return image;
}

// The checker's own reach, with the level's sides and top left open as the small maps here
// have them (the border test has its own case below).
tools::MapReport Check(const Image& map, tools::MapCheckOptions options = {}, const ColorTable& table = Table(),
                       tools::Route* route = nullptr) {
  // This overrides whatever the caller passed, so a test that wants the exit test has to call
  // `tools::CheckMap` directly. The options are taken by value, and the caller's own copy stays as
  // it was.
  options.testExits = false;
  return tools::CheckMap(map, table, options, route);
}

// A floor on both sides of a gap `gap` cells wide, the far floor `rise` cells higher.
std::vector<std::string> Gap(int gap, int rise) {
  // Four columns of near floor, the gap, then four columns of far floor. With `gap` 3 the map is
  // 11 wide, the near floor is x = 0 to 3 and the far one x = 7 to 10. With `gap` 0 the floors
  // touch, and a rise makes a plain step between them.
  const int w = 4 + gap + 4;
  // The map grows with the rise, so the room above the far floor stays the same: with one row of
  // floor, `rise` 0 leaves 7 rows over it, and `rise` 3 makes 11 rows with 4 of them filled, again
  // leaving 7.
  std::vector<std::string> m(8 + std::max(rise, 0), std::string(w, '.'));
  const int bottom = static_cast<int>(m.size()) - 1;
  for (int x = 0; x < w; ++x) {
    bool near = x < 4, far = x >= 4 + gap;
    // The inner loop fills a column upwards from the bottom: 1 + `rise` cells on the far side, one
    // on the near side and none in the gap, which is therefore open down to the map's lower edge.
    for (int y = 0; y < (far ? 1 + rise : near ? 1 : 0); ++y) m[bottom - y][x] = '#';
  }
  m[bottom - 1][1] = 'S';
  // The finish stands directly on the far floor, whose top cell is `rise` rows above the bottom
  // one, in the last column but one. The start mirrors it in column 1 of the near floor.
  m[bottom - 1 - rise][w - 2] = 'F';
  return m;
}

// The limits are searched for at run time by widening a gap until the reach no longer trusts it.
// The cases sit exactly on each limit and one cell past it, so they follow the measured figures
// when the player's movement is tuned.
TEST(MapCheck, TrustsTheMeasuredReachWithAMargin) {
  const tools::Reach& r = tools::MeasuredReach();
  // The widest trusted gap of each move, and the highest trusted step, from the measured reach.
  int runGap = 0, airGap = 0;
  while (r.Trusted(tools::MoveKind::RunJump, 0, runGap + 1)) ++runGap;
  while (r.Trusted(tools::MoveKind::AirJump, 0, airGap + 1)) ++airGap;
  ASSERT_GE(runGap, 3);
  // The case one cell past the run jump expects the air jump to manage it, which holds only while
  // the air jump is trusted over at least one cell more.
  ASSERT_GT(airGap, runGap);
  struct Case {
    const char* name;
    int gap, rise;
    bool reachable;
    // Compared only when the finish is reachable. The Walk in the "too far" row merely fills the
    // field.
    tools::MoveKind hardest;
  } cases[] = {
      {"widest run jump", runGap, 0, true, tools::MoveKind::RunJump},
      {"a cell more needs the air jump", runGap + 1, 0, true, tools::MoveKind::AirJump},
      {"widest air jump", airGap, 0, true, tools::MoveKind::AirJump},
      {"a cell more is too far", airGap + 1, 0, false, tools::MoveKind::Walk},
      {"highest step of one jump", 0, r.JumpRise(), true, tools::MoveKind::StepJump},
      {"a cell higher needs the air jump", 0, r.JumpRise() + 1, true, tools::MoveKind::AirJump},
      {"highest step with the air jump", 0, r.AirJumpRise(), true, tools::MoveKind::AirJump},
      {"a cell higher is climbed by jumps off its face", 0, r.AirJumpRise() + 1, true, tools::MoveKind::WallJump},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh route for each case, so a finish that cannot be reached is not judged by moves left
    // from the case before.
    tools::Route route;
    MapReport report = Check(Draw(Gap(c.gap, c.rise)), {}, Table(), &route);
    EXPECT_TRUE(report.reachTested);
    EXPECT_EQ(report.reachable, c.reachable);
    // The verdict must follow reachability alone, so the maps from `Gap` may hold no other fault.
    EXPECT_EQ(report.Ok(), c.reachable);
    EXPECT_EQ(route.found, c.reachable);
    if (c.reachable) {
      EXPECT_EQ(route.hardestKind, c.hardest) << route.hardestText;
    }
  }
  // The measured figures themselves are never trusted.
  EXPECT_LT(runGap, r.runJumpGap);
}

// Many cases come in pairs that differ in one detail, so that the detail decides the outcome. In
// the two ladder cases the ladder ends one cell higher in the first, which leaves a jump of one
// cell where the second asks for two. In the two platform cases the marker is first at x = 14,
// across the pit, and then directly under the platform at x = 3.
TEST(MapCheck, WalkTestFollowsLaddersPlatformsAndWalls) {
  struct Case {
    const char* name;
    std::vector<std::string> map;
    bool reachable;
  } cases[] = {
      {"ladder up to the floor it leads to",
       {"..........", ".....HF...", ".....H####", ".....H####", ".....H####", ".....H####", ".S...H####", "##########"},
       true},
      {"jump off a ladder's top trusted one cell up",
       {"..........", "..........", ".......F..", ".....H####", ".....H####", ".....H####", ".....H####", ".....H####",
        ".S...H####", "##########"},
       true},
      {"but not two",
       {"..........", "..........", ".......F..", "......####", ".....H####", ".....H####", ".....H####", ".....H####",
        ".S...H####", "##########"},
       false},
      {"a one-way shelf higher than the air jump",
       {"........", "...F....", "..====..", "........", "........", "........", "........", ".S......", "########"},
       false},
      {"one the air jump reaches",
       {"........", "........", "........", "...F....", "..====..", "........", "........", ".S......", "########"},
       true},
      {"one-way shelf passed from below",
       {"..........", "..........", "....F.....", "==========", "..........", ".S........", "##########"}, true},
      {"solid shelf blocks the way up",
       {"..........", "..........", "....F.....", "##########", "..........", ".S........", "##########"}, false},
      {"down through a one-way floor", {"#.........#", "#S........#", "#=========#", "#.........#", "#........F#", "###########"},
       true},
      {"but not through a solid one", {"#.........#", "#S........#", "###########", "#.........#", "#........F#", "###########"},
       false},
      {"up a wall too high to jump, by jumps off it",
       {"..........", "......F...", ".....#####", ".....#####", ".....#####", ".....#####", ".....#####", ".....#####",
        ".S...#####", "##########"},
       true},
      {"riding a moving platform over a pit too wide to jump",
       {"....................", ".S................F.", "###m..........w..###", "....................",
        "...................."},
       true},
      {"a moving platform with its marker out of the way carries nobody across",
       {"....................", ".S................F.", "###m..............##", "...w................",
        "...................."},
       false},
      {"barrel jumped over", {"..........", ".S..B...F.", "##########"}, true},
      {"barrel under a low ceiling", {"##########", ".S..B...F.", "##########"}, false},
      {"slopes up and down", {"..........", "..../#\\...", ".S./###\\F.", "##########"}, true},
      {"deep fall is fine", {".S........", "###.......", "###.......", "###.......", "###.....F.", "##########"}, true},
      {"coins and enemies do not block", {"..........", ".S.oeoe.F.", "##########"}, true},
      {"spikes are jumped over", {"................", ".S...^^^^^....F.", "################"}, true},
      {"but never stood on between two pits",
       {"....................", ".S........^.......F.", "#####.....#.....####"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapReport report = Check(Draw(c.map));
    // Checked apart from the result, because a walk test that was skipped could otherwise pass for
    // a finish that cannot be reached.
    EXPECT_TRUE(report.reachTested);
    EXPECT_EQ(report.reachable, c.reachable);
    // Reachability is meant to be the one thing wrong with a map here. A new case must be sound in
    // other respects, or this line fails although the walk was judged correctly.
    EXPECT_EQ(report.Ok(), c.reachable) << testing::PrintToString(report.Problems());
  }
}

TEST(MapCheck, TheAirDashCountsOnlyPastAnAirDashPowerUp) {
  const tools::Reach& r = tools::MeasuredReach();
  int airGap = 0, airDashGap = 0;
  while (r.Trusted(tools::MoveKind::AirJump, 0, airGap + 1)) ++airGap;
  while (r.Trusted(tools::MoveKind::AirDash, 0, airDashGap + 1)) ++airDashGap;
  // The dash has to beat the air jump by at least two cells. With just one, the case at `airGap` +
  // 1 would already be the widest air dash, and two of the rows below would test the same gap.
  ASSERT_GT(airDashGap, airGap + 1) << "the dash at the top reaches further";
  // A gap a cell wider than the air jump and the dash jump reach, with a power-up on the near
  // floor; a power-up's column picks its kind (the game's own rule).
  struct Case {
    const char* name;
    // The near floor covers columns 0 to 3 and the start takes column 1, so columns 2 and 3 are
    // free for a power-up between the start and the gap.
    int gap, powerUpColumn;  // -1: none
    bool reachable;
  } cases[] = {
      {"no power-up", airGap + 1, -1, false},
      {"an air-dash power-up before the gap", airGap + 1, 2, true},
      {"a speed power-up there", airGap + 1, 3, false},
      {"the widest air dash", airDashGap, 2, true},
      {"a cell more is too far even so", airDashGap + 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.powerUpColumn >= 0) {
      // Confirms what the cases rest on: column 2 gives an air dash and column 3 gives something
      // else. If the rule that picks the kind changes, the test stops here and not at a puzzling
      // reach result.
      ASSERT_EQ(content::MapPowerUpAt(c.powerUpColumn) == content::MapPowerUp::AirDash, c.powerUpColumn == 2);
    }
    std::vector<std::string> m = Gap(c.gap, 0);
    // The last row but one is the row standing on the floor, the same one that holds the start.
    if (c.powerUpColumn >= 0) m[m.size() - 2][static_cast<size_t>(c.powerUpColumn)] = 'p';
    tools::Route route;
    MapReport report = Check(Draw(m), {}, Table(), &route);
    EXPECT_EQ(report.reachable, c.reachable);
    if (c.reachable) {
      // Reaching the far side is not enough: the route must name the air dash as its hardest move,
      // which shows that no other move was trusted over the gap.
      EXPECT_EQ(route.hardestKind, tools::MoveKind::AirDash) << route.hardestText;
    }
  }
}

TEST(MapCheck, TheRouteIsTheEasiestWayAndOpensTheDoorsOnIt) {
  // A ladder up to the high floor is easier than the air jump beside it; the switch comes
  // before its door.
  const std::string air = "........................";
  tools::Route route;
  MapReport report = Check(Draw({air, air, air, air, air, air,
                                 ".........H.....s...D..F.",
                                 "########.H##############",
                                 ".........H..............",
                                 ".........H..............",
                                 ".S.......H..............",
                                 "########################"}),
                           {}, Table(), &route);
  // The checks below read `front()` of the move list, so the test has to end here if no route was
  // found.
  ASSERT_TRUE(route.found) << testing::PrintToString(report.Problems());
  EXPECT_EQ(report.doorsOpened, 1);
  // Reduces the route to the order in which kinds of move appear. Walks are dropped and a kind
  // equal to the last one kept is not added again, so Ladder, Ladder, Walk, Switch becomes Ladder,
  // Switch. The number of moves the checker splits a climb into therefore does not matter.
  std::vector<tools::MoveKind> kinds;
  for (const tools::Move& m : route.moves)
    if (m.kind != tools::MoveKind::Walk && (kinds.empty() || kinds.back() != m.kind)) kinds.push_back(m.kind);
  EXPECT_EQ(kinds, (std::vector<tools::MoveKind>{tools::MoveKind::Ladder, tools::MoveKind::Switch}))
      << route.hardestText;
  // The start is in the eleventh of twelve lines, one above the bottom, hence y = 1.
  EXPECT_EQ(route.moves.front().from, (tools::Cell{1, 1}));
  EXPECT_EQ(route.hardestKind, tools::MoveKind::Ladder);
  EXPECT_EQ(route.hardest, report.hardest);
  // The moves must form an unbroken chain, each beginning in the cell where the one before it
  // ended.
  for (size_t i = 1; i < route.moves.size(); ++i) EXPECT_EQ(route.moves[i].from, route.moves[i - 1].to);
}

// Level 0 is expected to have the dash open as well. It is also the number `LevelFromFileName`
// gives for a file name without a proper level number.
TEST(MapCheck, SkillsOpenWithTheLevelsTheGameUnlocksThemAt) {
  // The dash opens with level 2 completed: from level 3 on.
  for (auto [level, open] : {std::pair{1, false}, {2, false}, {3, true}, {50, true}, {0, true}})
    EXPECT_EQ(tools::DashOpenOn(level), open) << level;
}

// The first map is the sound one, and each of the others spoils one thing. The second has no wall
// on its right side; the third keeps both walls but has three rows above the start's row where the
// first has eight, so a jump gets to the top.
TEST(MapCheck, ALevelThatCanBeLeftThroughItsBorderIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> map;
    bool ok;
  } cases[] = {
      {"walled, with room above", {"W..........W", "W..........W", "W..........W", "W..........W", "W..........W",
                                   "W..........W", "W..........W", "W..........W", "WS........FW", "############"},
       true},
      {"an open side", {"W...........", "W...........", "W...........", "W...........", "W...........",
                        "W...........", "W...........", "W...........", "WS........F.", "############"},
       false},
      {"a jump reaches the top row", {"W..........W", "W..........W", "W..........W", "WS........FW", "############"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called directly with default options, because `Check` would switch off the very test that is
    // wanted here.
    MapReport report = tools::CheckMap(Draw(c.map), Table());
    // The finish is reachable in every case, so the refusal can only come from the exits and not
    // from the walk.
    EXPECT_TRUE(report.reachable);
    EXPECT_EQ(report.exits.empty(), c.ok);
    EXPECT_EQ(report.Ok(), c.ok) << testing::PrintToString(report.Problems());
  }
}

// Each map is saved as a PNG and loaded again before it is checked, so the colours have to survive
// the file for the expected text to match.
TEST(MapCheck, ReportsBadMapsReadBackFromDisk) {
  TestFolder folder;
  struct Case {
    const char* name;
    std::vector<std::string> map;
    std::string problem;
  } cases[] = {
      {"unknown colour", {"..........", ".S..?...F.", "##########"}, "unknown colour #123456 in 1 cell(s), first at (4, 1)"},
      {"two starts", {"..........", ".S..S...F.", "##########"}, "more than one player start: (1, 1), (4, 1)"},
      {"no finish", {"..........", ".S........", "##########"}, "no finish point"},
      {"no start", {"..........", "........F.", "##########"}, "no player start"},
      {"unreachable", {"....................", ".S................F.", "###..............###"}, "cannot be reached"},
      {"a hole one cell wide", {"..........", ".S......F.", "####.#####"}, "1 one-cell hole(s) in a floor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder / (std::string(c.name) + ".png");
    std::string error;
    ASSERT_TRUE(tools::SavePng(path, Draw(c.map), error)) << error;
    Image back;
    ASSERT_TRUE(tools::LoadMap(path, back, error)) << error;
    std::vector<std::string> problems = Check(back).Problems();
    // Exactly one problem is expected, so a fault that sets off a second message fails as well. It
    // must be an ASSERT, since the next line reads the first entry.
    ASSERT_EQ(problems.size(), 1u);
    // A part of the message is enough: the unreachable case gives only the words it depends on,
    // and the rest of the sentence may change.
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
  Image image;
  std::string error;
  EXPECT_FALSE(tools::LoadMap(folder / "missing.png", image, error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
}

TEST(MapCheck, ReadsMapsAsTheGameDoes) {
  // Pictures of other formats named .png, and a header claiming far more than a level can be,
  // are refused as the game refuses them (before anything is allocated for the pixels).
  TestFolder folder;
  // The bytes are a BMP while the name ends in .png, so a loader that went by the extension, or
  // that accepted any picture it could decode, would let it through.
  const std::string bmp = folder / "bmp.png";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0);
  SDL_FreeSurface(s);
  // A 1 x 1 GIF and the start of a TIFF.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff,
                                    0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3b};
  const std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
  // A PNG header declaring 100000 x 100000 pixels, with a valid checksum.
  std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 6, 0, 0, 0};
  // A PNG checksum covers the chunk's type and data but not its length. The type starts at byte
  // 12, after 8 bytes of signature and 4 of length, and 4 bytes of type with 13 of data make 17.
  // With a valid checksum, the size is what is left to refuse.
  const uint32_t crc = static_cast<uint32_t>(::crc32(0, huge.data() + 12, 17));
  // PNG stores its numbers with the highest byte first, so the checksum is added from the top byte
  // down. The size in the header is written the same way: 0, 1, 0x86, 0xa0 is 100000.
  for (int i = 3; i >= 0; --i) huge.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // on disk before the loop below opens them.
  for (const auto& [name, bytes] : {std::pair{"gif.png", gif}, std::pair{"tiff.png", tiff}, std::pair{"huge.png", huge}})
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
  struct Case {
    std::string file;
    const char* reason;
  } cases[] = {{"bmp.png", "not a PNG"}, {"gif.png", "not a PNG"}, {"tiff.png", "not a PNG"},
               {"huge.png", "100000 x 100000 pixels is larger than the allowed"}};
  for (const Case& c : cases) {
    Image image;
    std::string error;
    EXPECT_FALSE(tools::LoadMap(folder / c.file, image, error)) << c.file;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The message has to name the file as well as the reason, so that a fault among many maps can
    // be traced to its picture.
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
  }
}

TEST(MapCheck, RowsWithoutTemplateAndLaterLevelRows) {
  ColorTable table = Table();
  // The row keeps its colour and loses only its template name, so the coin's pixel still matches a
  // row, but one with nothing to spawn. `Draw` goes on using the untouched shared table, which is
  // why it can still look up the coin.
  table.rows[table.FindTemplate("Coin")].templateName.clear();
  Image map = Draw({"..........", ".S.o....F.", "##########"});
  MapReport report = Check(map, {}, table);
  ASSERT_EQ(report.noTemplate.size(), 1u);
  EXPECT_EQ(report.noTemplate[0], (tools::Cell{3, 1}));
  EXPECT_FALSE(report.Ok());

  // A kind from a later level spawns the substitute: a warning, not a fault.
  Image later = Draw({"..........", ".S.e....F.", "##########"});
  int enemy = Table().FindTemplate("Enemy_1");
  ColorTable raised = Table();
  // With the limit at 5, level 4 holds the enemy back and level 5 does not: the limit itself is
  // already allowed. The row index comes from the shared table and fits the copy because copying
  // keeps the order.
  raised.rows[enemy].MinLevel = 5;
  MapReport early = Check(later, {.level = 4}, raised);
  EXPECT_TRUE(early.Ok());
  EXPECT_EQ(early.heldBack.size(), 1u);
  EXPECT_EQ(early.Warnings().size(), 1u);
  EXPECT_TRUE(Check(later, {.level = 5}, raised).heldBack.empty());

  // A finish held back for a later level is missing on this one.
  ColorTable lateFinish = Table();
  lateFinish.rows[lateFinish.FindTemplate("FinishPoint")].MinLevel = 3;
  // The finish is drawn on the map, but level 2 is below its limit of 3. Here the held-back row
  // makes the map fail, unlike the enemy above, because a level without a finish cannot be
  // completed.
  MapReport noFinish = Check(Draw({"..........", ".S......F.", "##########"}), {.level = 2}, lateFinish);
  EXPECT_TRUE(noFinish.finishes.empty());
  EXPECT_FALSE(noFinish.Ok());

  // The number must fill the whole space between the prefix and the extension. No digits, or a
  // letter after them, gives 0.
  EXPECT_EQ(tools::LevelFromFileName("a/b/level_37.png"), 37);
  EXPECT_EQ(tools::LevelFromFileName("level_.png"), 0);
  EXPECT_EQ(tools::LevelFromFileName("level_3x.png"), 0);
}

TEST(MapCheck, EnemiesStandOnGroundAndFitUnderWhatIsAbove) {
  // Walkers under a wall, on a one-way platform, over a gap and on ground; a bat over a gap.
  MapReport report = tools::CheckMap(Draw({
                                         "...................",
                                         "....W..............",
                                         ".S..e..b..e..e.e.F.",
                                         "#######..#=##.#####",
                                     }),
                                     Table(), {.testReach = false, .testExits = false});
  // The walkers stand at x = 4, 10, 13 and 15. The one at 13 has a gap beneath it; the one at 10
  // stands on a one-way platform, which counts as ground. The bat at x = 7 is over a gap too and
  // is not listed.
  EXPECT_EQ(report.floatingEnemies, (std::vector<tools::Cell>{{13, 1}}));
  // The wall is at (4, 2), directly over the walker's cell, so the cell itself is free and the
  // enemy still counts as buried.
  EXPECT_EQ(report.buriedEnemies, (std::vector<tools::Cell>{{4, 1}}));
  EXPECT_EQ(report.EnemySummary(), "Enemy_1 x4, Enemy_10 x1");
  std::vector<std::string> problems = report.Problems();
  // The message is searched for in the list, so any other problem this map causes does not disturb
  // the check.
  EXPECT_NE(std::find(problems.begin(), problems.end(), "1 enemy cell(s) stand over no ground: (13, 1)"),
            problems.end());
  EXPECT_NE(std::find(problems.begin(), problems.end(), "1 enemy cell(s) stand inside a wall: (4, 1)"), problems.end());
}

// A map within the size limits can still hold far more objects than the game plays in real
// time: the checker reports what the game refuses. The terrain tile names are the game's own.
TEST(MapCheck, AMapOverTheSpawnCapsIsReported) {
  EXPECT_TRUE(game::IsTerrainTile(content::templates::kGround));
  EXPECT_TRUE(game::IsTerrainTile(content::templates::kWall));
  EXPECT_FALSE(game::IsTerrainTile(content::templates::kCoin));
  // The cell counts of the border cases come from the game's constants, but the expected texts
  // spell out 500, 501, 40000 and 40001. Changing a cap means changing these texts as well.
  const struct {
    const char* what;
    char fill;
    int cells;
    std::string fault;  // empty: within the caps
  } cases[] = {
      {"walkers, as many as one kind may have", 'e', game::kMaxObjectsOfAKind, ""},
      {"one walker more", 'e', game::kMaxObjectsOfAKind + 1, "501 Enemy_1 cells, more than the 500 allowed of one kind"},
      {"a map full of walkers", 'e', 1024 * 32, "32768 Enemy_1 cells, more than the 500 allowed of one kind"},
      {"coins", 'o', 2000, "2000 Coin cells, more than the 500 allowed of one kind"},
      {"ground, as much as a map may have", '#', game::kMaxTilesOfAKind, ""},
      {"more ground", '#', game::kMaxTilesOfAKind + 1, "40001 Ground cells, more than the 40000 allowed of one kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rounds up to the rows needed for the cells plus the start and finish, then adds one. For
    // 40001 cells that is 40 + 1 = 41 rows, of which the fill takes 40. The fill thus stays clear
    // of the top row, where S and F are.
    const int width = 1024, height = (c.cells + 2 + width - 1) / width + 1;
    std::vector<std::string> lines(static_cast<size_t>(height), std::string(width, '.'));
    lines[0][0] = 'S';
    lines[0][1] = 'F';
    // Fills from the bottom row upwards, each row from left to right, until exactly `cells` cells
    // are set.
    for (int i = 0; i < c.cells; ++i) lines[static_cast<size_t>(height - 1 - i / width)][static_cast<size_t>(i % width)] = c.fill;
    // The reach and exit tests are off because these maps are not meant to be walked; only the
    // counts matter.
    MapReport report = tools::CheckMap(Draw(lines), Table(), {.testReach = false, .testExits = false});
    if (c.fault.empty()) {
      EXPECT_TRUE(report.overCaps.empty()) << testing::PrintToString(report.overCaps);
    } else {
      ASSERT_FALSE(report.overCaps.empty());
      EXPECT_EQ(report.overCaps[0], c.fault);
      std::vector<std::string> problems = report.Problems();
      EXPECT_NE(std::find(problems.begin(), problems.end(), "too heavy to play: " + c.fault), problems.end());
    }
  }
  // Several kinds, each within its cap, over the cap of all objects together.
  EXPECT_EQ(game::SpawnCapFaults({{"Coin", 500}, {"Barrel", 500}, {"Enemy_1", 500}, {"Chest", 500}, {"Mana", 1}}),
            (std::vector<std::string>{"2001 objects besides the ground and walls, more than the 2000 allowed"}));
  // Ground and walls are left out of the limit on objects but count towards the total: 40000 +
  // 10000 + 1 is 50001, one too many, although the single coin is far below the limit of its own
  // kind.
  EXPECT_EQ(game::SpawnCapFaults({{"Ground", 40000}, {"Wall", 10000}, {"Coin", 1}}),
            (std::vector<std::string>{"50001 cells that spawn something, more than the 50000 allowed"}));
}

TEST(MapCheck, MovingPlatformsNeedARouteMarkerAndNothingHurtsAtTheStart) {
  struct Case {
    const char* name;
    std::vector<std::string> map;
    // The cells expected in the two lists of the report. A row with both lists empty is a map that
    // must pass.
    std::vector<tools::Cell> unrouted, hurting;
  } cases[] = {
      {"marker to the right", {"..............", ".S...m..w...F.", "##############"}, {}, {}},
      {"marker above", {"......w.......", "..............", ".S....m.....F.", "##############"}, {}, {}},
      {"no marker", {"..............", ".S...m......F.", "##############"}, {{5, 1}}, {}},
      {"marker to the left only", {"..............", ".S.w.m......F.", "##############"}, {{5, 1}}, {}},
      {"marker beyond reach", {".................", ".m.............w.", ".S.............F.", "#################"},
       {{1, 2}}, {}},
      {"spikes beside the start", {"..............", "^S^.........F.", "##############"}, {}, {{0, 1}, {2, 1}}},
      {"fire under the start", {"..............", ".S..........F.", "#x############"}, {}, {{1, 0}}},
      {"spikes two cells off", {"..............", ".S.^........F.", "##############"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The walk is left out, so the verdict depends on the markers and hazards alone. A marker
    // counts to the right or above; one only to the left, or 14 cells away as in the marker beyond
    // reach case, leaves the platform without a route.
    MapReport report = Check(Draw(c.map), {.testReach = false});
    EXPECT_EQ(report.unroutedPlatforms, c.unrouted);
    // Hazards are reported in the cells beside the start and in the one below it, (1, 0) in the
    // fire case. Spikes at x = 3, two cells from the start at x = 1, are not.
    EXPECT_EQ(report.hazardsAtStart, c.hurting);
    EXPECT_EQ(report.Ok(), c.unrouted.empty() && c.hurting.empty()) << testing::PrintToString(report.Problems());
  }
}

TEST(MapCheck, ADoorIsOpenedOnlyByASwitchTheWalkReachesOnItsLeft) {
  // The door fills its cell and the five above it: too tall to jump.
  const std::string air = "....................";
  struct Case {
    const char* name;
    std::string row;
    bool ok, reachable;
    // Counts doors and not switches. In the last case the second switch, at x = 9, lies behind the
    // first door at x = 6, so both can be opened only if the walk continues through a door it has
    // just opened.
    int opened;
  } cases[] = {
      {"switch before the door", ".S..s...D......F....", true, true, 1},
      {"no switch", ".S......D......F....", false, false, 0},
      {"switch beyond the door only", ".S......D..s...F....", false, false, 0},
      {"switch out of reach", "sS.........D...F....", false, false, 0},
      {"two doors, one switch each", ".S.s..D..s..D..F....", true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seven rows of air leave room for the full height of the door. In the out of reach case the
    // switch is 11 cells to the left of its door, more than the 8 that the checker's message
    // names.
    MapReport report = Check(Draw({air, air, air, air, air, air, air, c.row, "####################"}));
    EXPECT_EQ(report.Ok(), c.ok) << testing::PrintToString(report.Problems());
    EXPECT_EQ(report.reachable, c.reachable);
    EXPECT_EQ(report.doorsOpened, c.opened);
  }
  // A door nothing opens is named by the checker.
  MapReport lone = Check(Draw({air, air, air, air, air, air, air, cases[1].row, "####################"}));
  // The map comes from `cases[1]`, the row without a switch, whose door is at (8, 1). Putting
  // another case before it would change the door that this message has to name.
  std::vector<std::string> problems = lone.Problems();
  EXPECT_NE(std::find(problems.begin(), problems.end(),
                      "1 door(s) that nothing opens (no switch within 8 cells to the left in the row): (8, 1)"),
            problems.end());
}

// Every committed map: one start, one finish, known colours, templates, reachable within the
// skills open by then, no way out through the border, no rows held back; the set grows in size
// and uses every row of the table.
TEST(CommittedMaps, AllHundredPassTheChecker) {
  const ColorTable& table = Table();
  // One counter for each table row, in the same order as the `rowCounts` of a report, so the two
  // are added index by index.
  std::vector<int> used(table.rows.size(), 0);
  std::map<std::string, int> levelsWithKind;
  double density[5] = {};  // enemies per 100 columns, summed over each block of 20 levels
  int lastWidth = 0;
  // Indexed by the level number itself, which is why there are 101 entries and the first stays
  // unused.
  float hardest[101] = {};
  for (int level = 1; level <= 100; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Image map;
    std::string error;
    // A map that does not load ends the whole test, since the totals and comparisons after the
    // loop need all hundred levels.
    ASSERT_TRUE(tools::LoadMap(kAssets + "/Levels/level_" + std::to_string(level) + ".png", map, error)) << error;
    MapReport report = tools::CheckMap(map, table, {.level = level});
    for (const std::string& p : report.Problems()) ADD_FAILURE() << p;
    EXPECT_TRUE(report.heldBack.empty());
    EXPECT_TRUE(report.reachable);
    hardest[level] = report.hardest;
    for (size_t i = 0; i < used.size(); ++i) used[i] += report.rowCounts[i];
    int enemies = 0;
    // Adds one per level to the kind's count, however many of that kind the level holds, while
    // `enemies` sums the individuals.
    for (const auto& [name, count] : report.enemies) ++levelsWithKind[name], enemies += count;
    // Level 20 gives index 0 and level 21 gives index 1. Dividing by the width keeps wider maps
    // from seeming denser just because they hold more enemies. Blocks are equally long, so their
    // sums compare as averages would.
    density[(level - 1) / 20] += 100.0 * enemies / map.width;

    // Equal widths are allowed; only a map narrower than the level before it fails.
    EXPECT_GE(map.width, lastWidth);
    lastWidth = map.width;
    EXPECT_GE(map.height, 20);
    EXPECT_LE(map.height, 64);
    // Head room under the top, from the left wall to the rock over the cage's alcove.
    for (int row = 0; row < 4; ++row)
      for (int x = 1; x + 10 < map.width; ++x) EXPECT_TRUE(tools::IsEmptyCell(map.At(x, row))) << "head room at " << x;

    // Levels from 10 on have enough boss-capable enemies where the generator promotes them.
    int m = level / 10, threshold = ((m + 1) * map.width) / (m + 2), bosses = 0;
    // With `m` = 2 and a width of 100 the threshold is 300 / 4 = 75, so bosses are counted from
    // column 76 on and at least two are needed. Below level 10 `m` is 0, and the check passes
    // whatever the count.
    for (int x = threshold + 1; x < map.width; ++x)
      for (int y = 0; y < map.height; ++y) {
        // A negative row means a pixel that matches no table entry, and it must be ruled out
        // before `rows` is indexed.
        int row = tools::MatchPixel(table, map.At(x, map.height - 1 - y));
        if (row >= 0 && table.rows[row].isBoss) ++bosses;
      }
    EXPECT_GE(bosses, m);
  }
  EXPECT_LE(std::abs(tools::ShapeOfLevel(1).width - 60), 5);
  // After the loop `lastWidth` holds the width of level 100.
  EXPECT_LE(std::abs(lastWidth - 400), 10);
  for (size_t i = 0; i < used.size(); ++i) EXPECT_GT(used[i], 0) << table.rows[i].Description << " is in no map";
  // Enemies grow denser from one block of twenty levels to the next.
  for (int block = 1; block < 5; ++block) EXPECT_GT(density[block], density[block - 1]) << "levels from " << block * 20 + 1;
  // The hardest move of the main path never falls from one level to the next within a chapter
  // (levels 1-20, 21-40, ...), and each chapter's last level asks more than its first.
  for (int level = 2; level <= 100; ++level) {
    // Skips levels 21, 41, 61 and 81, the first of their chapters, which may be easier than the
    // level before them.
    if ((level - 1) % 20 == 0) continue;
    EXPECT_GE(hardest[level], hardest[level - 1]) << "level " << level << " is easier than level " << level - 1;
  }
  for (int first = 1; first <= 81; first += 20) EXPECT_GT(hardest[first + 19], hardest[first]) << "chapter from " << first;
  // Every enemy kind is met in at least three levels.
  for (const tools::ColorRow& row : table.rows) {
    if (!content::IsEnemyTemplate(row.templateName)) continue;
    // A kind that no level has is missing from the map; the lookup then adds it with a count of 0,
    // which fails as it should.
    EXPECT_GE(levelsWithKind[row.templateName], 3) << row.templateName;
  }
}

TEST(CommittedMaps, DefaultSeedReproducesThem) {
  for (int level : {1, 10, 57, 100}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Image made, committed;
    std::string error;
    ASSERT_TRUE(tools::GenerateLevelMap(level, tools::kDefaultMapSeed, Table(), made, error)) << error;
    ASSERT_TRUE(tools::LoadPng(kAssets + "/Levels/level_" + std::to_string(level) + ".png", committed, error)) << error;
    // Compares decoded pixels and not file bytes, so a PNG packed differently still passes. A
    // change to the generator or the colour table that alters one of these four levels fails until
    // the maps are made again.
    EXPECT_TRUE(made == committed) << "run qm_mapgen and commit assets/Levels";
  }
  Image a, b;
  std::string error;
  // Two runs with the same seed, here one passed explicitly, must give the same picture; a
  // generator that drew on anything else that varies between calls would fail.
  ASSERT_TRUE(tools::GenerateLevelMap(20, 99, Table(), a, error)) << error;
  ASSERT_TRUE(tools::GenerateLevelMap(20, 99, Table(), b, error)) << error;
  EXPECT_TRUE(a == b);
  // Levels count from 1, so 0 must be refused with a false return.
  EXPECT_FALSE(tools::GenerateLevelMap(0, 99, Table(), a, error));
}

}  // namespace
