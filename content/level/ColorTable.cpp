/*
 * Turns the colour table's JSON into rows, answers which row a map pixel belongs to, and checks a
 * finished table for faults. ReadColorTableFile hands a file's text to ParseColorTable, which has
 * ReadRow fill each row and gives the table out only when no row had a fault. The lookups then
 * work with row indices and return -1 when nothing fits. CheckColorTable is a separate step:
 * parsing accepts a table with clashing colours or no substitute, so a caller must run it to learn
 * of these.
 */
#include "content/level/ColorTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/level/ColorMatch.h"

namespace content {

namespace {

using Json = nlohmann::json;

// ParseAltitude tries just the values listed here, so a new altitude must be added both here and
// in AltitudeName before a table can use it.
constexpr game::EnumAltitude kAltitudes[] = {game::EnumAltitude::Default, game::EnumAltitude::Ground,
                                             game::EnumAltitude::Middle,  game::EnumAltitude::High,
                                             game::EnumAltitude::VeryHigh, game::EnumAltitude::Extreme};

// Finds where a text stops being JSON, without exceptions: the parser hands its error to us.
struct ErrorOnly : nlohmann::json_sax<Json> {
  // Stays empty unless parse_error runs; WhyNotJson then falls back to a message without a reason.
  std::string message;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    message = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag: the rest says where and why.
    if (size_t tag = message.find("] "); message.rfind("[json.", 0) == 0 && tag != std::string::npos)
      message.erase(0, tag + 2);
    // False ends the parse at the first error; the other callbacks return true to keep it going.
    return false;
  }
};

// Parses the text a second time, just for the reason: ParseColorTable comes here after its own
// parse failed without saying why.
std::string WhyNotJson(const std::string& text) {
  ErrorOnly handler;
  Json::sax_parse(text, &handler);
  return handler.message.empty() ? std::string("not valid JSON") : "not valid JSON: " + handler.message;
}

// Reads one row, adding a line to `faults` for each field that is missing or of the wrong kind.
ColorRow ReadRow(const Json& item, std::vector<std::string>& faults) {
  // A field with a fault keeps its default, so the row returned may be incomplete; the caller must
  // look at `faults` before using it.
  ColorRow row;
  // Returns nothing, which lets the readers below report and leave in one statement, `return
  // fault(...)`.
  auto fault = [&](const std::string& why) { faults.push_back(why); };
  auto str = [&](const char* name, std::string& to) {
    auto it = item.find(name);
    if (it == item.end()) return fault(std::string("\"") + name + "\" is missing");
    if (!it->is_string()) return fault(std::string("\"") + name + "\" must be a string");
    to = it->get<std::string>();
  };
  auto flag = [&](const char* name, bool& to) {
    auto it = item.find(name);
    if (it == item.end()) return fault(std::string("\"") + name + "\" is missing");
    if (!it->is_boolean()) return fault(std::string("\"") + name + "\" must be true or false");
    to = it->get<bool>();
  };
  auto integer = [&](const char* name, int& to) {
    auto it = item.find(name);
    if (it == item.end()) return fault(std::string("\"") + name + "\" is missing");
    // Unsigned is asked first because the library counts unsigned numbers as integers too, and a
    // huge one read as int64_t could turn negative and pass. So 3000000000 is refused for
    // exceeding 2147483647, and 2.0 is refused as a floating-point number.
    bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t(INT_MAX)
                : it->is_number_integer() ? it->get<int64_t>() >= INT_MIN && it->get<int64_t>() <= INT_MAX
                                          : false;
    if (!fits) return fault(std::string("\"") + name + "\" must be a whole number");
    to = static_cast<int>(it->get<int64_t>());
  };

  // These two are read as text first and converted below, once their type is known to be right.
  std::string colour, altitude;
  str("Description", row.Description);
  str("color", colour);
  flag("IsDisabled", row.IsDisabled);
  integer("MinLevel", row.MinLevel);
  flag("IsMapColor", row.IsMapColor);
  flag("IsDefaultObjectDiffrentLevel", row.IsDefaultObjectDiffrentLevel);
  flag("IsDefaultObjectForEveryLevel", row.IsDefaultObjectForEveryLevel);
  flag("IsTest", row.IsTest);
  integer("Count", row.Count);
  flag("isBoss", row.isBoss);
  str("Altitude", altitude);
  flag("placeholder", row.placeholder);
  // Converted only if the field is there as a string: a missing or mistyped one already has its
  // fault and would otherwise get a second, misleading one. The test for presence must also come
  // first, as a const Json may not be indexed by a key it lacks.
  if (item.contains("color") && item["color"].is_string() && !ParseHexColor(colour, row.color))
    fault("\"color\" must be written \"#RRGGBB\", not \"" + colour + "\"");
  if (item.contains("Altitude") && item["Altitude"].is_string() && !ParseAltitude(altitude, row.Altitude))
    fault("unknown Altitude \"" + altitude + "\" (Default, Ground, Middle, High, VeryHigh or Extreme)");
  // A row may name no template; the checker reports maps that use such a row.
  if (auto it = item.find("template"); it != item.end() && !it->is_null()) {
    if (it->is_string())
      row.templateName = it->get<std::string>();
    else
      fault("\"template\" must be a string");
  }
  return row;
}

std::string Quoted(const ColorRow& row) { return "\"" + row.Description + "\""; }

// The largest difference in a single channel, not a sum: #102030 and #18202c differ by 8, 0 and 4,
// which gives 8, under the minimum of 12.
int Spread(MapColor a, MapColor b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace

// A name shorter than the prefix is no problem, as substr stops at its end: "Enemy" stays "Enemy"
// and does not equal "Enemy_".
bool IsEnemyTemplate(std::string_view name) { return name.substr(0, templates::kEnemyPrefix.size()) == templates::kEnemyPrefix; }

// The pixel is converted once, before the loop. Where several rows would match, the earliest wins,
// so the order of rows matters.
int ColorTable::Match(uint8_t r, uint8_t g, uint8_t b) const {
  const float pr = game::MapChannel(r), pg = game::MapChannel(g), pb = game::MapChannel(b);
  for (size_t i = 0; i < rows.size(); ++i) {
    const ColorRow& row = rows[i];
    if (row.IsDisabled) continue;
    if (game::ColorMatches(game::MapChannel(row.color.r), game::MapChannel(row.color.g), game::MapChannel(row.color.b),
                            pr, pg, pb))
      return static_cast<int>(i);
  }
  return -1;
}

bool IsHoveringEnemyTemplate(std::string_view templateName) {
  return templateName == "Enemy_10" || templateName == "Enemy_11" || templateName == "Enemy_12";
}

// Disabled rows are found as well, unlike in Match. An empty name finds the first row that names
// no template.
int ColorTable::FindTemplate(std::string_view name) const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].templateName == name) return static_cast<int>(i);
  return -1;
}

int ColorTable::Substitute() const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].IsDefaultObjectDiffrentLevel) return static_cast<int>(i);
  return -1;
}

// `row` must be a valid index: a -1 from Match has to be caught before the call, since it would
// index far outside the rows. The substitute is returned without a look at its own MinLevel.
int ColorTable::SpawnedOn(int row, int level) const {
  return game::SpawnsOwnTemplate(rows[static_cast<size_t>(row)].MinLevel, level) ? row : Substitute();
}

// Red is not asked for because the rule ignores it: opaque cyan is as empty as opaque white.
bool IsEmptyPixel(uint8_t g, uint8_t b, uint8_t a) {
  return game::IsEmptyCell(game::MapChannel(g), game::MapChannel(b), game::MapChannel(a));
}

// `out` is written only after all six digits have proved good, so a failed call leaves it alone.
bool ParseHexColor(std::string_view text, MapColor& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint8_t channels[3];
  for (int c = 0; c < 3; ++c) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      // Channel c has its digits at 1 + 2c and the place after. In "#ffcd75" green is read from
      // places 3 and 4, 'c' and 'd': 12 * 16 + 13 = 205.
      char ch = text[1 + c * 2 + k];
      int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                  : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                  : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                             : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    channels[c] = static_cast<uint8_t>(value);
  }
  out = {channels[0], channels[1], channels[2]};
  return true;
}

std::string HexColor(MapColor c) {
  // Room for '#', six digits and the closing zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

const char* AltitudeName(game::EnumAltitude a) {
  switch (a) {
    case game::EnumAltitude::Default: return "Default";
    case game::EnumAltitude::Ground: return "Ground";
    case game::EnumAltitude::Middle: return "Middle";
    case game::EnumAltitude::High: return "High";
    case game::EnumAltitude::VeryHigh: return "VeryHigh";
    case game::EnumAltitude::Extreme: return "Extreme";
  }
  return "Default";
}

// The whole name must match, capitals included; `out` is untouched when none does.
bool ParseAltitude(std::string_view text, game::EnumAltitude& out) {
  for (game::EnumAltitude a : kAltitudes)
    if (text == AltitudeName(a)) {
      out = a;
      return true;
    }
  return false;
}

bool ParseColorTable(const std::string& text, const std::string& fileName, ColorTable& out,
                     std::vector<std::string>& errors) {
  // The last argument turns exceptions off: bad text comes back as a discarded value, tested next.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    errors.push_back(fileName + ": " + WhyNotJson(text));
    return false;
  }
  if (!doc.is_object() || !doc.contains("colorMappings") || !doc["colorMappings"].is_array()) {
    errors.push_back(fileName + ": no \"colorMappings\" array of rows");
    return false;
  }
  // Every row is compared with every other and tried against every map cell: a table of
  // tens of thousands of rows would take minutes before a level starts.
  if (doc["colorMappings"].size() > kMaxColorTableRows) {
    errors.push_back(fileName + ": " + std::to_string(doc["colorMappings"].size()) +
                     " rows in \"colorMappings\", more than the allowed " + std::to_string(kMaxColorTableRows));
    return false;
  }
  // Rows gather in a local table, so `out` keeps its old content if a later row fails.
  ColorTable table;
  bool ok = true;
  int index = 0;
  for (const Json& item : doc["colorMappings"]) {
    // The index moves on before the row is looked at, so rows that are skipped still count and the
    // numbers agree with the file.
    std::string where = fileName + ": row " + std::to_string(index++);
    if (!item.is_object()) {
      errors.push_back(where + " is not an object");
      ok = false;
      // Reading goes on after a bad row, so one run reports the faults of the whole table.
      continue;
    }
    std::vector<std::string> faults;
    ColorRow row = ReadRow(item, faults);
    if (item.contains("Description") && item["Description"].is_string()) where += " (" + Quoted(row) + ")";
    for (const std::string& f : faults) errors.push_back(where + ": " + f);
    ok = ok && faults.empty();
    table.rows.push_back(std::move(row));
  }
  if (ok) out = std::move(table);
  return ok;
}

bool ReadColorTableFile(const std::string& path, ColorTable& out, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": the colour table cannot be read");
    return false;
  }
  // An empty file gives empty text, which the parser then refuses as not being JSON.
  std::stringstream text;
  text << in.rdbuf();
  return ParseColorTable(text.str(), path, out, errors);
}

// An empty result means the table passed. Disabled rows are held to the same rules as enabled
// ones.
std::vector<std::string> CheckColorTable(const ColorTable& table) {
  std::vector<std::string> problems;
  int substitutes = 0, grounds = 0;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const ColorRow& a = table.rows[i];
    if (a.IsDefaultObjectDiffrentLevel) ++substitutes;
    if (a.Description == kGroundDescription) ++grounds;
    // The table has no alpha: its colours are drawn opaque, so "empty" means full green and blue.
    if (IsEmptyPixel(a.color.g, a.color.b, 255))
      problems.push_back(Quoted(a) + " uses " + HexColor(a.color) + ", which reads as an empty cell");
    // Starting after i compares each pair once and no row with itself; a full table of 1024 rows
    // makes 523776 comparisons.
    for (size_t j = i + 1; j < table.rows.size(); ++j) {
      const ColorRow& b = table.rows[j];
      if (Spread(a.color, b.color) < kMinColourSpread)
        problems.push_back(Quoted(a) + " " + HexColor(a.color) + " and " + Quoted(b) + " " + HexColor(b.color) +
                           " are too close to tell apart");
    }
  }
  if (substitutes != 1)
    problems.push_back("exactly one row must be the substitute (IsDefaultObjectDiffrentLevel), found " +
                       std::to_string(substitutes));
  // Several rows may carry this description; only having none is a fault.
  if (grounds == 0) problems.push_back("no row is described exactly \"Ground\"");
  for (std::string_view name : {templates::kPlayerStart, templates::kFinishPoint}) {
    // Counted rather than looked up with FindTemplate, which would stop at the first row and miss
    // a duplicate.
    long n = std::count_if(table.rows.begin(), table.rows.end(), [&](const ColorRow& r) { return r.templateName == name; });
    if (n != 1)
      problems.push_back("exactly one row must name the template \"" + std::string(name) + "\", found " +
                         std::to_string(n));
  }
  return problems;
}

}  // namespace content
