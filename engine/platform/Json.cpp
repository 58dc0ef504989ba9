/*
 * Converts between JSON text and the engine's own Json value, and implements that value's typed
 * access. Parsing builds the library's tree and copies it into Json through FromLibrary; Dump goes
 * the other way through ToLibrary. Typed reads and edits throw JsonError through Mismatch on a
 * wrong kind, while lookups by key answer with null or nothing. Objects are vectors of pairs
 * searched linearly, which keeps their members in order.
 */
#include "engine/platform/Json.h"

#include <limits>

// The one translation unit that compiles the JSON library: it costs several seconds for every
// file that parses or prints with it.
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Keeps the members of an object in the order of the text.
using Library = nlohmann::ordered_json;

Json FromLibrary(const Library& j) {
  switch (j.type()) {
    case Library::value_t::boolean:
      return Json(j.get<bool>());
    case Library::value_t::number_integer:
      return Json(j.get<int64_t>());
    case Library::value_t::number_unsigned: {
      uint64_t u = j.get<uint64_t>();
      // Json has signed integers only. 9223372036854775807 still fits and stays an integer;
      // 9223372036854775808 becomes a double and may lose low digits at such sizes.
      if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Json(static_cast<int64_t>(u));
      return Json(static_cast<double>(u));
    }
    case Library::value_t::number_float:
      return Json(j.get<double>());
    case Library::value_t::string:
      return Json(j.get_ref<const std::string&>());
    case Library::value_t::array: {
      Json out = Json::Array();
      for (const auto& item : j) out.Push(FromLibrary(item));
      return out;
    }
    case Library::value_t::object: {
      Json out = Json::Object();
      for (const auto& [key, value] : j.items()) out.Set(key, FromLibrary(value));
      return out;
    }
    // Null ends up here, as do the library's binary and discarded kinds.
    default:
      return Json();
  }
}

Library ToLibrary(const Json& j) {
  switch (j.type()) {
    case Json::Type::Null:
      return nullptr;
    case Json::Type::Bool:
      return j.AsBool();
    case Json::Type::Integer:
      return j.AsInteger();
    case Json::Type::Float:
      // The library prints NaN and infinity as null, so they do not survive a round trip through
      // text.
      return j.AsDouble();
    case Json::Type::String:
      return j.AsString();
    case Json::Type::Array: {
      Library out = Library::array();
      for (const Json& item : j.Items()) out.push_back(ToLibrary(item));
      return out;
    }
    case Json::Type::Object: {
      Library out = Library::object();
      for (const auto& [key, value] : j.Members()) out[key] = ToLibrary(value);
      return out;
    }
  }
  return nullptr;
}

// "[json.exception.parse_error.101] parse error at line 1, ..." without the bracketed tag.
std::string Reason(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find("] ");
    if (close != std::string::npos) text.erase(0, close + 2);
  }
  return text;
}

// Shared result for missing members. Since it is itself a Json, a chained read such as j["a"]["b"]
// yields null when "a" is missing.
const Json kNull;

}  // namespace

Json Json::Array(std::vector<Json> items) {
  Json j;
  j.type_ = Type::Array;
  j.items_ = std::move(items);
  return j;
}

Json Json::Object() {
  Json j;
  j.type_ = Type::Object;
  return j;
}

Json Json::Parse(std::string_view text) {
  std::string error;
  std::optional<Json> value = TryParse(text, &error);
  if (!value) throw JsonError(error);
  return std::move(*value);
}

std::optional<Json> Json::TryParse(std::string_view text, std::string* error) {
  try {
    return FromLibrary(Library::parse(text));
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = Reason(e);
    return std::nullopt;
  }
}

std::string Json::Dump(int indent) const {
  // Texts that are not UTF-8 are printed with replacement characters rather than refused.
  return ToLibrary(*this).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Json::Mismatch(const char* wanted) const {
  // Indexed by Type, so the order has to match the enum: Type::String is 4 and gives "a text".
  static const char* const kNames[] = {"null", "a boolean", "an integer", "a number", "a text", "an array", "an object"};
  throw JsonError(std::string("expected ") + wanted + ", found " + kNames[static_cast<int>(type_)]);
}

bool Json::AsBool() const {
  if (!IsBool()) Mismatch("a boolean");
  return bool_;
}

int64_t Json::AsInteger() const {
  // The stored kind counts, not the value: 3.0 was parsed as a Float and is refused here.
  if (!IsInteger()) Mismatch("an integer");
  return integer_;
}

double Json::AsDouble() const {
  // Integers beyond 2^53 in magnitude may be rounded by this conversion.
  if (IsInteger()) return static_cast<double>(integer_);
  if (!IsFloat()) Mismatch("a number");
  return float_;
}

const std::string& Json::AsString() const {
  if (!IsString()) Mismatch("a text");
  return string_;
}

size_t Json::size() const {
  if (IsArray()) return items_.size();
  if (IsObject()) return members_.size();
  return 0;
}

const std::vector<Json>& Json::Items() const {
  if (!IsArray()) Mismatch("an array");
  return items_;
}

const Json& Json::operator[](size_t index) const {
  const std::vector<Json>& items = Items();
  if (index >= items.size())
    throw JsonError("index " + std::to_string(index) + " is past the end of an array of " +
                    std::to_string(items.size()));
  return items[index];
}

void Json::Push(Json value) {
  // The kind changes before the check, so a default-constructed Json can be filled directly. Set
  // does the same for objects.
  if (IsNull()) type_ = Type::Array;
  if (!IsArray()) Mismatch("an array");
  items_.push_back(std::move(value));
}

const std::vector<Json::Member>& Json::Members() const {
  if (!IsObject()) Mismatch("an object");
  return members_;
}

// The pointer leads into members_, so adding or erasing members can invalidate it.
const Json* Json::Find(std::string_view key) const {
  if (!IsObject()) return nullptr;
  for (const auto& m : members_)
    if (m.first == key) return &m.second;
  return nullptr;
}

const Json& Json::operator[](std::string_view key) const {
  const Json* found = Find(key);
  return found ? *found : kNull;
}

Json& Json::Set(std::string_view key, Json value) {
  if (IsNull()) type_ = Type::Object;
  if (!IsObject()) Mismatch("an object");
  // Replacing a value keeps the member's position. The returned reference lasts until members are
  // next added or erased.
  for (auto& m : members_)
    if (m.first == key) return m.second = std::move(value);
  members_.emplace_back(std::string(key), std::move(value));
  return members_.back().second;
}

bool Json::Erase(std::string_view key) {
  if (!IsObject()) return false;
  for (auto it = members_.begin(); it != members_.end(); ++it)
    if (it->first == key) {
      members_.erase(it);
      return true;
    }
  return false;
}

bool Json::operator==(const Json& o) const {
  // An Integer and a Float compare as doubles, so 1 equals 1.0, and 9007199254740993 equals
  // 9007199254740992.0 because of rounding. Two Integers are compared exactly below.
  if (IsNumber() && o.IsNumber() && type_ != o.type_) return AsDouble() == o.AsDouble();
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return bool_ == o.bool_;
    case Type::Integer: return integer_ == o.integer_;
    case Type::Float: return float_ == o.float_;
    case Type::String: return string_ == o.string_;
    case Type::Array: return items_ == o.items_;
    // Order matters here: {"a":1,"b":2} and {"b":2,"a":1} are unequal. Nested values come back
    // through this operator.
    case Type::Object: return members_ == o.members_;
  }
  return false;
}

}  // namespace engine
