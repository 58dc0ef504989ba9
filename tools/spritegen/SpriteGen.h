#pragma once
// The sprite maker: pixel art written as text, one character per pixel, turned into PNG strips.
//
// Sources are text files (tools/spritegen/sprites/*.txt) holding sheets:
//
//   # a comment
//   sheet coin 16 16        one output file, coin.png, of 16x16 frames side by side
//   frame                   a frame drawn as 16 lines of 16 characters
//   ......kkkk......
//   ...
//   frame = coin:0 flipx    a frame made from another sheet's frame
//
// A derived frame names SHEET:INDEX and then any of: flipx, shift DX DY (pixels, y down),
// mask-up / mask-down (keep the lower-right / lower-left triangle under the 45-degree diagonal,
// for slopes rising / falling to the right) optionally followed by rim A B (paint the two pixel
// bands along the cut with the colours A and B), recolor A B (every A becomes B).
// The characters are those of palette.txt beside the sources; '.' is transparent.
#include <map>
#include <string>
#include <vector>

#include "tools/common/Png.h"

namespace tools {

using Palette = std::map<char, Rgba>;

// palette.txt: lines "C #RRGGBB name", '#' lines are comments. '.' is always transparent.
bool ParsePalette(const std::string& text, Palette& out, std::string& error);

struct Sheet {
  std::string name;
  int frameWidth = 0, frameHeight = 0;
  std::vector<Image> frames;
};

// Parses every source text (in the given order) and resolves derived frames across them.
// `sourceNames` names each text in errors.
bool ParseSheets(const std::vector<std::string>& texts, const std::vector<std::string>& sourceNames,
                 const Palette& palette, std::vector<Sheet>& out, std::string& error);

// The frames side by side, left to right.
Image StripOf(const Sheet& sheet);

// A square picture of `size` pixels for the game's icons (the page's favicon and the installed
// app's icons): the strip's first frame (as wide as the strip is high) scaled up by the largest
// whole factor that fits in three quarters of the size, centred on `background`.
Image IconOf(const Image& strip, int size, Rgba background);

// Reads sourceDir/palette.txt and sourceDir/*.txt (in name order) and writes outDir/NAME.png for
// every sheet. `written` receives the file paths.
bool MakeSprites(const std::string& sourceDir, const std::string& outDir, std::vector<std::string>& written,
                 std::string& error);

}  // namespace tools
