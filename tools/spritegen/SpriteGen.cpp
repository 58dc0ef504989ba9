/*
 * Turns text pixel art into images: each character of a drawn frame is looked up in a palette, and
 * further frames are made by copying and altering other frames. MakeSprites drives the path from
 * folder to PNG: it reads the palette first, since ParseSheets needs it, then gathers the sources,
 * parses them together and saves one strip per sheet. ParseSheets works in two passes, so a
 * derived frame may name a sheet that comes later or sits in another source. Failures come back as
 * false with a message in `error`. IconOf stands apart from that path and works on a finished
 * strip.
 */
#include "tools/spritegen/SpriteGen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "tools/mapcheck/MapCheck.h"

namespace tools {

namespace {

// Blank lines are kept, so index + 1 is the line number that errors report. A trailing '\r' is
// dropped because the width of a frame row is checked to the character.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// An empty file reads as empty text and counts as success; only a file that cannot be opened gives
// false, and then `out` is left alone.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// A frame made from another: what it copies and what it does to the copy.
struct Derived {
  // An empty source marks a drawn frame, which has nothing to resolve.
  std::string source;
  int index = 0;
  // One entry per step: the step's name, then its values, as in {"shift", "2", "0"}.
  std::vector<std::vector<std::string>> steps;
  // FILE:LINE of the frame line, kept because most errors of a derived frame only show up after
  // parsing is over.
  std::string where;
};

// A sheet between the two passes. `derived` and `sheet.frames` grow together, so one index serves
// both.
struct PendingSheet {
  Sheet sheet;
  std::vector<Derived> derived;  // one per frame; empty source for a drawn frame
};

}  // namespace

bool ParsePalette(const std::string& text, Palette& out, std::string& error) {
  Palette palette;
  int number = 0;
  for (const std::string& line : Lines(text)) {
    ++number;
    std::vector<std::string> w = Words(line);
    // A line that starts with '#' is a comment, so '#' can never be a palette character.
    if (w.empty() || w[0][0] == '#') continue;
    Rgba c;
    if (w.size() < 2 || w[0].size() != 1 || w[0][0] == '.' || !ParseHexColor(w[1], c)) {
      error = "palette line " + std::to_string(number) + ": expected \"C #RRGGBB name\"";
      return false;
    }
    if (!palette.emplace(w[0][0], c).second) {
      error = "palette line " + std::to_string(number) + ": '" + w[0] + "' is given twice";
      return false;
    }
  }
  // Added after the loop, which refuses a line for '.', so no source can give it another colour.
  palette['.'] = Rgba{0, 0, 0, 0};
  out = std::move(palette);
  return true;
}

bool ParseSheets(const std::vector<std::string>& texts, const std::vector<std::string>& sourceNames,
                 const Palette& palette, std::vector<Sheet>& out, std::string& error) {
  std::vector<PendingSheet> pending;
  for (size_t t = 0; t < texts.size(); ++t) {
    std::vector<std::string> lines = Lines(texts[t]);
    const std::string& file = t < sourceNames.size() ? sourceNames[t] : "source";
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string where = file + ":" + std::to_string(i + 1);
      std::vector<std::string> w = Words(lines[i]);
      if (w.empty() || w[0][0] == '#') continue;
      if (w[0] == "sheet") {
        PendingSheet p;
        // atoi gives 0 for text that is not a number, so a size that is not a number fails the
        // same test as one of zero.
        if (w.size() != 4 || (p.sheet.frameWidth = std::atoi(w[2].c_str())) <= 0 ||
            (p.sheet.frameHeight = std::atoi(w[3].c_str())) <= 0) {
          error = where + ": expected \"sheet NAME WIDTH HEIGHT\"";
          return false;
        }
        p.sheet.name = w[1];
        // Names must be unique across all the texts: they are the keys of byName below and the
        // names of the output files.
        for (const PendingSheet& other : pending)
          if (other.sheet.name == p.sheet.name) {
            error = where + ": sheet \"" + p.sheet.name + "\" is defined twice";
            return false;
          }
        pending.push_back(std::move(p));
        continue;
      }
      if (w[0] != "frame" || pending.empty()) {
        error = where + ": expected \"sheet ...\" or \"frame\"";
        return false;
      }
      PendingSheet& p = pending.back();
      int fw = p.sheet.frameWidth, fh = p.sheet.frameHeight;
      if (w.size() >= 3 && w[1] == "=") {
        Derived d;
        d.where = where;
        size_t colon = w[2].rfind(':');
        if (colon == std::string::npos) {
          error = where + ": expected \"frame = SHEET:INDEX ...\"";
          return false;
        }
        d.source = w[2].substr(0, colon);
        d.index = std::atoi(w[2].c_str() + colon + 1);
        for (size_t k = 3; k < w.size(); ++k) {
          std::vector<std::string> step{w[k]};
          int args = (w[k] == "shift" || w[k] == "rim" || w[k] == "recolor") ? 2 : 0;
          if (w[k] != "flipx" && w[k] != "mask-up" && w[k] != "mask-down" && args == 0) {
            error = where + ": unknown step \"" + w[k] + "\"";
            return false;
          }
          // The last value sits at k + args, which must be below w.size(). In "frame = coin:0
          // shift 2" the step is word 3 of 5, and 3 + 2 >= 5 reports the missing value.
          if (args > 0 && k + args >= w.size()) {
            error = where + ": \"" + w[k] + "\" needs two values";
            return false;
          }
          for (int a = 0; a < args; ++a) step.push_back(w[++k]);
          d.steps.push_back(step);
        }
        // A blank frame holds the place, so that later frames keep their index; the second pass
        // fills it in.
        p.sheet.frames.emplace_back(fw, fh);
        p.derived.push_back(std::move(d));
        continue;
      }
      if (w.size() != 1) {
        error = where + ": a drawn frame starts with a bare \"frame\" line";
        return false;
      }
      Image frame(fw, fh);
      for (int row = 0; row < fh; ++row) {
        size_t li = i + 1 + static_cast<size_t>(row);
        std::string rowWhere = file + ":" + std::to_string(li + 1);
        // Rows are taken raw, not split into words: a comment or blank line inside a frame counts
        // as a row and fails here or at the palette lookup.
        if (li >= lines.size() || static_cast<int>(lines[li].size()) != fw) {
          error = rowWhere + ": a frame row of " + std::to_string(fw) + " characters is expected";
          return false;
        }
        for (int x = 0; x < fw; ++x) {
          auto it = palette.find(lines[li][x]);
          if (it == palette.end()) {
            error = rowWhere + ": '" + std::string(1, lines[li][x]) + "' is not in the palette";
            return false;
          }
          frame.At(x, row) = it->second;
        }
      }
      // Skips the rows just read. With the frame line at index 3 and 16 rows, i becomes 19 and the
      // loop's own step goes on to 20.
      i += static_cast<size_t>(fh);
      p.sheet.frames.push_back(std::move(frame));
      p.derived.emplace_back();
    }
  }

  // Resolve derived frames, following chains; a chain that loops is an error.
  std::map<std::string, size_t> byName;
  for (size_t s = 0; s < pending.size(); ++s) byName[pending[s].sheet.name] = s;
  // `done` holds finished frames, `active` those on the chain now being followed. Meeting an
  // active frame again means that it derives from itself.
  std::set<std::pair<size_t, size_t>> done, active;
  // Finishes frame f of sheet s, its source first by recursion. The references into `pending` stay
  // valid because no sheet or frame is added during this pass.
  std::function<bool(size_t, size_t)> resolve = [&](size_t s, size_t f) -> bool {
    if (done.count({s, f})) return true;
    Derived& d = pending[s].derived[f];
    if (d.source.empty()) {
      done.insert({s, f});
      return true;
    }
    if (!active.insert({s, f}).second) {
      error = d.where + ": frames derive from each other in a loop";
      return false;
    }
    auto it = byName.find(d.source);
    if (it == byName.end() || d.index < 0 || d.index >= static_cast<int>(pending[it->second].sheet.frames.size())) {
      error = d.where + ": no frame " + d.source + ":" + std::to_string(d.index);
      return false;
    }
    if (!resolve(it->second, static_cast<size_t>(d.index))) return false;
    const Image& from = pending[it->second].sheet.frames[d.index];
    Image& to = pending[s].sheet.frames[f];
    if (from.width != to.width || from.height != to.height) {
      error = d.where + ": " + d.source + " has frames of another size";
      return false;
    }
    // Copied, not moved, since other frames may derive from the same source.
    to = from;
    int w = to.width, h = to.height;
    // Steps apply in the order written. Each reads `to` and writes `next`, so no pixel is read
    // after it has been changed.
    for (const std::vector<std::string>& step : d.steps) {
      Image next(w, h);
      if (step[0] == "flipx") {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) next.At(x, y) = to.At(w - 1 - x, y);
      } else if (step[0] == "shift") {
        // Looks backwards from the target: with dx = 2, column 5 takes column 3. Pixels pushed
        // over an edge are lost, and nothing wraps round.
        int dx = std::atoi(step[1].c_str()), dy = std::atoi(step[2].c_str());
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (x - dx >= 0 && x - dx < w && y - dy >= 0 && y - dy < h) next.At(x, y) = to.At(x - dx, y - dy);
      } else if (step[0] == "recolor" || step[0] == "rim") {
        auto a = palette.find(step[1][0]), b = palette.find(step[2][0]);
        if (step[1].size() != 1 || step[2].size() != 1 || a == palette.end() || b == palette.end()) {
          error = d.where + ": \"" + step[0] + "\" takes two palette characters";
          return false;
        }
        // Starts from the full picture, because these two steps change only some of its pixels.
        next = to;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            if (step[0] == "recolor") {
              // Compares colours, not characters, so two palette characters of the same colour are
              // both replaced.
              if (to.At(x, y) == a->second) next.At(x, y) = b->second;
              continue;
            }
            // Depth below the frame's mask cut; without a mask there is no cut to paint.
            int depth = -1;
            // The whole list is searched, so the mask may stand before or after the rim. In a 16
            // wide mask-up, depth is x + y - 15: 0 and 1 take the first colour, 2 and 3 the
            // second.
            for (const std::vector<std::string>& m : d.steps) {
              if (m[0] == "mask-up") depth = (x + y) - (w - 1);
              if (m[0] == "mask-down") depth = y - x;
            }
            // Clear pixels stay clear, so the rim follows the art and does not fill holes along
            // the cut.
            if (to.At(x, y).a == 0 || depth < 0) continue;
            if (depth <= 1) next.At(x, y) = a->second;
            else if (depth <= 3) next.At(x, y) = b->second;
          }
      } else {  // mask-up / mask-down
        // The diagonal itself is kept. At a width of 16, mask-up keeps only x = 15 in row 0 and
        // the whole of row 15.
        bool up = step[0] == "mask-up";
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (up ? (x + y >= w - 1) : (y >= x)) next.At(x, y) = to.At(x, y);
      }
      to = std::move(next);
    }
    active.erase({s, f});
    done.insert({s, f});
    return true;
  };
  for (size_t s = 0; s < pending.size(); ++s) {
    if (pending[s].sheet.frames.empty()) {
      error = "sheet \"" + pending[s].sheet.name + "\" has no frames";
      return false;
    }
    for (size_t f = 0; f < pending[s].derived.size(); ++f)
      if (!resolve(s, f)) return false;
  }
  // `out` is replaced only once everything has resolved; after an error it still holds what the
  // caller passed in.
  out.clear();
  for (PendingSheet& p : pending) out.push_back(std::move(p.sheet));
  return true;
}

// Frame f starts at column f * frameWidth, so frame 2 of a 16 wide sheet starts at 32. Every frame
// must have the sheet's size, which ParseSheets ensures.
Image StripOf(const Sheet& sheet) {
  Image strip(sheet.frameWidth * static_cast<int>(sheet.frames.size()), sheet.frameHeight);
  for (size_t f = 0; f < sheet.frames.size(); ++f)
    for (int y = 0; y < sheet.frameHeight; ++y)
      for (int x = 0; x < sheet.frameWidth; ++x)
        strip.At(static_cast<int>(f) * sheet.frameWidth + x, y) = sheet.frames[f].At(x, y);
  return strip;
}

Image IconOf(const Image& strip, int size, Rgba background) {
  Image icon(size, size);
  for (Rgba& p : icon.pixels) p = background;
  const int frame = std::min(strip.width, strip.height);
  if (frame <= 0) return icon;
  // For size 64 and a 16 pixel frame: 48 / 16 = 3, so the art covers 48 pixels with a margin of 8.
  // A frame larger than three quarters of the size would give 0, hence the minimum of 1.
  const int scale = std::max(1, size * 3 / 4 / frame);
  const int x0 = (size - frame * scale) / 2, y0 = (size - frame * scale) / 2;
  for (int row = 0; row < frame * scale; ++row)
    for (int x = 0; x < frame * scale; ++x) {
      const int px = x0 + x, py = y0 + row;
      // At scale 1 a frame can be larger than the icon; the offsets are then negative and the
      // overhang is cut off evenly.
      if (px < 0 || py < 0 || px >= size || py >= size) continue;
      const Rgba& c = strip.At(x / scale, row / scale);
      if (c.a == 0) continue;
      Rgba& d = icon.At(px, py);
      // The art's pixels are opaque or clear; a part-clear one is laid over the background.
      auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * c.a + b * (255 - c.a)) / 255); };
      d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), 255};
    }
  return icon;
}

bool MakeSprites(const std::string& sourceDir, const std::string& outDir, std::vector<std::string>& written,
                 std::string& error) {
  std::string paletteText;
  if (!ReadFile(sourceDir + "/palette.txt", paletteText)) {
    error = sourceDir + "/palette.txt: cannot read the palette";
    return false;
  }
  Palette palette;
  if (!ParsePalette(paletteText, palette, error)) {
    error = sourceDir + "/palette.txt: " + error;
    return false;
  }
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(sourceDir, ec))
    if (entry.path().extension() == ".txt" && entry.path().filename() != "palette.txt")
      paths.push_back(entry.path().string());
  // A folder that cannot be opened gives an empty range and sets `ec`, so the test after the loop
  // tells this from a folder without sources.
  if (ec) {
    error = sourceDir + ": cannot list the sources (" + ec.message() + ")";
    return false;
  }
  // Directory order is unspecified; sorting fixes the order of the output and which error is met
  // first.
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> texts, names;
  for (const std::string& path : paths) {
    std::string text;
    if (!ReadFile(path, text)) {
      error = path + ": cannot read";
      return false;
    }
    texts.push_back(std::move(text));
    names.push_back(std::filesystem::path(path).filename().string());
  }
  std::vector<Sheet> sheets;
  // All sources are parsed before the first PNG is written, so a mistake in any of them leaves the
  // output folder untouched.
  if (!ParseSheets(texts, names, palette, sheets, error)) return false;
  for (const Sheet& sheet : sheets) {
    std::string path = outDir + "/" + sheet.name + ".png";
    if (!SavePng(path, StripOf(sheet), error)) return false;
    // Paths are appended only after a successful save, so if a later sheet fails, `written` still
    // lists the files already made.
    written.push_back(path);
  }
  return true;
}

}  // namespace tools
