/*
 * Checks the path from text sprite sources to finished art: a palette maps characters to colours,
 * sheets are parsed against it into frames, and frames are joined into strips, one of which can be
 * scaled into an icon. The committed sprites are compared with a fresh build in a temporary
 * folder, so a change to the sources must be committed together with the PNGs it makes. The parser
 * and icon tests use small inline sheets and hand-made images instead, where each expected pixel
 * can be worked out by hand.
 */
#include "tools/spritegen/SpriteGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/platform/TestFolder.h"
#include "tools/mapcheck/MapCheck.h"

namespace {

using testing_support::TestFolder;
using tools::Image;
using tools::Rgba;

const std::string kAssets = QM_SOURCE_ASSETS;
// Built from kAssets, so it must stay below it: globals in one file are initialised from top to
// bottom.
const std::string kSources = kAssets + "/../tools/spritegen/sprites";

// A parse failure is recorded but the caller carries on, because gtest's ASSERT macros cannot be
// used in a function that returns a value.
tools::Palette LoadPalette() {
  std::ifstream in(kSources + "/palette.txt");
  std::stringstream text;
  text << in.rdbuf();
  tools::Palette palette;
  std::string error;
  EXPECT_TRUE(tools::ParsePalette(text.str(), palette, error)) << error;
  return palette;
}

TEST(SpriteSources, PaletteIsTheGamesTwentyFourColours) {
  const char* art[] = {"#1a1c2c", "#5d275d", "#b13e53", "#ef7d57", "#ffcd75", "#a7f070", "#38b764", "#257179",
                       "#29366f", "#3b5dc9", "#41a6f6", "#73eff7", "#f4f4f4", "#94b0c2", "#566c86", "#333c57",
                       "#6b3e2e", "#a05b3b", "#d4a373", "#fff1c1", "#7a1f3d", "#ff5277", "#2e8b57", "#0b0f1a"};
  std::set<std::string> expected(std::begin(art), std::end(art)), found;
  // '.' is the clear pixel and not one of the colours. Collecting into a set ignores order, and a
  // colour given to two characters counts once.
  for (auto& [c, colour] : LoadPalette())
    if (c != '.') found.insert(tools::HexColor(colour));
  EXPECT_EQ(found, expected);
}

// The committed PNGs are exactly what the sources make, and every strip has its frames.
TEST(SpriteSources, CommittedSpritesAreWhatTheSourcesMake) {
  TestFolder out;
  std::vector<std::string> written;
  std::string error;
  ASSERT_TRUE(tools::MakeSprites(kSources, out.Path(), written, error)) << error;
  // Two sets are kept because the loop only proves that each made sprite has a committed twin.
  // Comparing the sets afterwards also catches a committed PNG that no source makes any more.
  std::set<std::string> made, committed;
  for (const std::string& path : written) {
    std::string name = std::filesystem::path(path).filename().string();
    made.insert(name);
    Image fresh, kept;
    ASSERT_TRUE(tools::LoadPng(path, fresh, error)) << error;
    ASSERT_TRUE(tools::LoadPng(kAssets + "/sprites/" + name, kept, error)) << error;
    // Compares decoded images, not file bytes, so a difference in PNG compression alone does not
    // fail.
    EXPECT_TRUE(fresh == kept) << name << ": run qm_spritegen and commit assets/sprites";
  }
  for (const auto& entry : std::filesystem::directory_iterator(kAssets + "/sprites"))
    if (entry.path().extension() == ".png") committed.insert(entry.path().filename().string());
  EXPECT_EQ(made, committed);

  // Frames lie side by side, so a strip is frames * size wide and size high: player_run is 96 x 16
  // and finish 64 x 32.
  struct Strip {
    std::string name;
    int frames, size;
  } strips[] = {{"player_idle", 2, 16},      {"player_run", 6, 16},     {"player_jump", 1, 16},
                {"player_fall", 1, 16},      {"player_wallslide", 1, 16}, {"player_dash", 1, 16},
                {"player_climb", 2, 16},     {"player_attack", 4, 16},  {"player_hurt", 1, 16},
                {"player_dead", 1, 16},      {"player_victory", 1, 16}, {"coin", 4, 16},
                {"finish", 2, 32},           {"player_start", 1, 16},   {"placeholder", 1, 16}};
  std::vector<Strip> all(std::begin(strips), std::end(strips));
  // Each of the five worlds needs its own seven tiles, named like "wall_0", which adds 35
  // single-frame entries to the 15 above.
  for (int world = 0; world < 5; ++world)
    for (const char* kind : {"ground_top_", "ground_fill_", "slope_up_", "slope_down_", "wall_", "platform_", "ladder_"})
      all.push_back({kind + std::to_string(world), 1, 16});
  for (const Strip& s : all) {
    SCOPED_TRACE(s.name);
    Image image;
    ASSERT_TRUE(tools::LoadPng(kAssets + "/sprites/" + s.name + ".png", image, error)) << error;
    EXPECT_EQ(image.width, s.frames * s.size);
    EXPECT_EQ(image.height, s.size);
  }
}

TEST(SpriteSources, DerivedFramesFlipShiftAndCutSlopes) {
  tools::Palette palette = LoadPalette();
  std::string solid = "sheet block 4 4\nframe\nkkkk\nkkkk\nkkkk\nkkkk\n";
  std::string corner = "sheet dot 4 4\nframe\nk...\n....\n....\n....\n";
  std::string derived =
      "sheet made 4 4\n"
      "frame = dot:0 flipx\n"
      "frame = dot:0 shift 1 2\n"
      "frame = block:0 mask-up rim w e\n"
      "frame = block:0 mask-down\n"
      "frame = made:0 recolor k w\n";
  std::vector<tools::Sheet> sheets;
  std::string error;
  // The derived sheet comes first: references resolve whatever the order.
  ASSERT_TRUE(tools::ParseSheets({derived, solid, corner}, {"a", "b", "c"}, palette, sheets, error)) << error;
  ASSERT_EQ(sheets.size(), 3u);
  // Sheets come back in input order, so the derived one is at index 0 even though it draws on the
  // two after it.
  const tools::Sheet& made = sheets[0];
  ASSERT_EQ(made.frames.size(), 5u);
  Rgba ink = palette.at('k'), clear{0, 0, 0, 0};
  // The only inked pixel of dot is (0, 0). Flipping a row of four sends x to 3 - x, so it lands on
  // (3, 0).
  EXPECT_EQ(made.frames[0].At(3, 0), ink);
  EXPECT_EQ(made.frames[0].At(0, 0), clear);
  // The shift moves the pixel 1 right and 2 down, and the place it left turns clear.
  EXPECT_EQ(made.frames[1].At(1, 2), ink);
  EXPECT_EQ(made.frames[1].At(0, 0), clear);
  // Rising slope: the lower-right triangle stays, the cut painted white then silver.
  EXPECT_EQ(made.frames[2].At(0, 0), clear);
  // The block is solid ink, so any other colour found in this frame was put there by the rim step.
  EXPECT_EQ(made.frames[2].At(0, 3), palette.at('w'));
  EXPECT_EQ(made.frames[2].At(3, 3), palette.at('e'));
  // Falling slope: the lower-left triangle stays.
  EXPECT_EQ(made.frames[3].At(0, 3), ink);
  EXPECT_EQ(made.frames[3].At(3, 0), clear);
  // This frame derives from made:0, itself a derived frame of the same sheet, so references may
  // chain. The pixel checked is the one the flip had moved.
  EXPECT_EQ(made.frames[4].At(3, 0), palette.at('w'));
  // Five frames of 4 pixels each.
  EXPECT_EQ(tools::StripOf(made).width, 20);

  // Each source holds one mistake, and mentions is a fragment the message must contain. In "a:4"
  // the a is the file name passed to ParseSheets and 4 the line of the short row; the loop case
  // has two frames that each refer to the other.
  struct Case {
    std::string text, mentions;
  } cases[] = {
      {"sheet a 2 2\nframe\nk?\nkk\n", "'?' is not in the palette"},
      {"sheet a 2 2\nframe\nkk\nk\n", "a:4: a frame row of 2 characters"},
      {"sheet a 2 2\nframe = a:1\nframe = a:0\n", "loop"},
      {"sheet a 2 2\nframe = b:0\n", "no frame b:0"},
      {"sheet a 2 2\nframe = a:0 spin\n", "unknown step"},
      {"sheet a two 2\n", "sheet NAME WIDTH HEIGHT"},
      {"frame\n", "expected"},
      {"sheet a 2 2\n", "no frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared so that a message left by the previous case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(tools::ParseSheets({c.text}, {"a"}, palette, sheets, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(SpriteSources, AnIconIsTheFirstFrameScaledWholeAndCentredOnItsBackground) {
  // A strip of two 2 x 2 frames: the first has a clear pixel (top right).
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, clear{}, sky{90, 156, 230, 255};
  Image strip(4, 2);
  strip.At(0, 0) = red, strip.At(1, 0) = clear, strip.At(0, 1) = green, strip.At(1, 1) = red;
  // The second frame is solid green, so green where red or sky is expected would show that the
  // wrong frame was used.
  strip.At(2, 0) = strip.At(3, 0) = strip.At(2, 1) = strip.At(3, 1) = green;
  Image icon = tools::IconOf(strip, 16, sky);
  ASSERT_EQ(icon.width, 16);
  ASSERT_EQ(icon.height, 16);
  // Three quarters of 16 is 12: each art pixel 6 x 6, the frame 12 x 12 from (2, 2).
  EXPECT_EQ(icon.At(2, 2), red);
  // Art pixel = (7 - 2) / 6 = 0 on both axes, the last icon pixel of the top left block. At x = 8
  // the division gives 1, the clear pixel.
  EXPECT_EQ(icon.At(7, 7), red);
  EXPECT_EQ(icon.At(8, 2), sky) << "the clear pixel shows the background";
  EXPECT_EQ(icon.At(2, 8), green);
  EXPECT_EQ(icon.At(13, 13), red);
  // The frame covers 2 to 13, so (1, 1) and (14, 14) are the margin pixels just outside its
  // corners.
  EXPECT_EQ(icon.At(1, 1), sky);
  EXPECT_EQ(icon.At(14, 14), sky) << "only the first frame";
  // Clear art pixels must be filled, not copied with their alpha of 0. The assertion stops at the
  // first bad pixel instead of reporting up to 256.
  for (const Rgba& p : icon.pixels) ASSERT_EQ(p.a, 255) << "an icon is opaque";
}

}  // namespace
