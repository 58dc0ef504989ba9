/*
 * Converts between text and Json values, and implements the typed reads and edits on them. Reading
 * runs TryParse into JsonReader, whose event callbacks build the tree on an explicit stack; Parse
 * is the same read with the reason thrown as a JsonError. Printing goes the other way: Dump copies
 * the tree into the library's own value and lets that print it. A value's type decides which of
 * its fields counts, so the typed reads check it first and end in Mismatch, which throws, when it
 * is wrong.
 */
#include "engine/platform/Json.h"

#include <limits>
#include <unordered_map>

// The one translation unit that compiles the JSON library: it costs several seconds for every
// file that parses or prints with it.
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Keeps the members of an object in the order of the text.
using Library = nlohmann::ordered_json;

Library ToLibrary(const Json& j) {
  switch (j.type()) {
    case Json::Type::Null:
      return nullptr;
    case Json::Type::Bool:
      return j.AsBool();
    case Json::Type::Integer:
      return j.AsInteger();
    case Json::Type::Float:
      return j.AsDouble();
    case Json::Type::String:
      return j.AsString();
    case Json::Type::Array: {
      Library out = Library::array();
      for (const Json& item : j.Items()) out.push_back(ToLibrary(item));
      return out;
    }
    case Json::Type::Object: {
      // The members are unique already: appended in order, not looked up one by one.
      Library out = Library::object();
      // The library's ordered object is a vector of pairs whose own emplace searches the keys.
      // Going through the vector base skips that search, which would make printing a large object
      // quadratic.
      auto& members = static_cast<Library::object_t::Container&>(out.get_ref<Library::object_t&>());
      members.reserve(j.Members().size());
      for (const auto& [key, value] : j.Members()) members.emplace_back(key, ToLibrary(value));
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

// Stands in for missing members. operator[] returns a reference to it, so a chain such as
// j["a"]["b"] reads as null when "a" is absent.
const Json kNull;

}  // namespace

// Builds a Json straight from the library's event parser, which keeps its own nesting on the
// heap: no step recurses, a nesting past kMaxDepth stops the read, and a member is placed
// through an index of its object's keys instead of a search of the members read so far.
class JsonReader {
 public:
  using number_integer_t = Library::number_integer_t;
  using number_unsigned_t = Library::number_unsigned_t;
  using number_float_t = Library::number_float_t;
  using string_t = Library::string_t;
  using binary_t = Library::binary_t;

  bool null() { return Place(Json()); }
  bool boolean(bool value) { return Place(Json(value)); }
  bool number_integer(number_integer_t value) { return Place(Json(static_cast<int64_t>(value))); }
  bool number_unsigned(number_unsigned_t value) {
    // Integers up to 9223372036854775807 stay exact; 9223372036854775808 and above become a Float,
    // since integer_ is signed and cannot hold them.
    if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return Place(Json(static_cast<int64_t>(value)));
    return Place(Json(static_cast<double>(value)));
  }
  bool number_float(number_float_t value, const string_t&) { return Place(Json(static_cast<double>(value))); }
  bool string(string_t& value) { return Place(Json(std::move(value))); }
  bool binary(binary_t&) { return Place(Json()); }
  bool start_object(std::size_t) { return Open(Json::Object()); }
  bool key(string_t& name) {
    // The name waits here until its value is complete. If that value is a container, the keys
    // inside it go to its own Open_ entry, so this one is still intact when Close places the
    // container.
    open_.back().key = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::Array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
    error_ = Reason(e);
    return false;
  }

  std::optional<Json> Read(std::string_view text, std::string* error) {
    bool ok = false;
    try {
      ok = Library::sax_parse(text, this);
    } catch (const nlohmann::json::exception& e) {
      if (error_.empty()) error_ = Reason(e);
    }
    // Both are needed: done_ turns true as soon as the root value is complete, while ok is false
    // when more text follows it, as in "1 2".
    if (ok && done_) return std::move(root_);
    if (error) *error = error_.empty() ? "malformed text" : error_;
    return std::nullopt;
  }

 private:
  // A container whose end has not been read yet. The index holds positions rather than pointers,
  // because members_ moves its elements when it grows.
  struct Open_ {
    Json value;
    std::string key;                               // the member name read last, for an object
    std::unordered_map<std::string, size_t> index;  // member name to its place, for an object
  };

  bool Open(Json container) {
    // Checked before the push, so 256 open containers are accepted and the 257th is refused.
    // Returning false makes the library stop without calling parse_error, so the reason is set
    // here.
    if (static_cast<int>(open_.size()) >= Json::kMaxDepth) {
      error_ = "arrays and objects nested deeper than " + std::to_string(Json::kMaxDepth) + " levels";
      return false;
    }
    open_.push_back({std::move(container), {}, {}});
    return true;
  }
  bool Close() {
    // Taken off the stack before Place runs, so that Place sees the parent on top, or an empty
    // stack when the root itself has closed.
    Json value = std::move(open_.back().value);
    open_.pop_back();
    return Place(std::move(value));
  }
  // A later member of the same name replaces the earlier one's value in its place.
  bool Place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      done_ = true;
      return true;
    }
    Open_& top = open_.back();
    if (top.value.IsArray()) {
      top.value.items_.push_back(std::move(value));
      return true;
    }
    // For {"a":1,"b":2,"a":3} the third member finds "a" at place 0, so the result is a=3, b=2.
    // The index stores a copy of the key, which leaves top.key free to be moved into members_.
    auto [at, added] = top.index.try_emplace(top.key, top.value.members_.size());
    if (added) top.value.members_.emplace_back(std::move(top.key), std::move(value));
    else top.value.members_[at->second].second = std::move(value);
    return true;
  }

  std::vector<Open_> open_;
  Json root_;
  bool done_ = false;
  std::string error_;
};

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
  return JsonReader().Read(text, error);
}

std::string Json::Dump(int indent) const {
  // Texts that are not UTF-8 are printed with replacement characters rather than refused.
  return ToLibrary(*this).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Json::Mismatch(const char* wanted) const {
  // Indexed by the numeric value of Type, so the entries must follow the order of the enum.
  static const char* const kNames[] = {"null", "a boolean", "an integer", "a number", "a text", "an array", "an object"};
  throw JsonError(std::string("expected ") + wanted + ", found " + kNames[static_cast<int>(type_)]);
}

bool Json::AsBool() const {
  if (!IsBool()) Mismatch("a boolean");
  return bool_;
}

int64_t Json::AsInteger() const {
  if (!IsInteger()) Mismatch("an integer");
  return integer_;
}

double Json::AsDouble() const {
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
  if (IsNull()) type_ = Type::Array;
  if (!IsArray()) Mismatch("an array");
  items_.push_back(std::move(value));
}

const std::vector<Json::Member>& Json::Members() const {
  if (!IsObject()) Mismatch("an object");
  return members_;
}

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
  // The search keeps member names unique, which ToLibrary relies on when it appends without
  // looking. The returned reference lasts only until members are next added or erased.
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
  // Numbers of different kinds compare by value, so Integer 1 equals Float 1.0. Two integers take
  // the exact comparison below and do not pass through a double.
  if (IsNumber() && o.IsNumber() && type_ != o.type_) return AsDouble() == o.AsDouble();
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return bool_ == o.bool_;
    case Type::Integer: return integer_ == o.integer_;
    case Type::Float: return float_ == o.float_;
    case Type::String: return string_ == o.string_;
    case Type::Array: return items_ == o.items_;
    // Compares the members in sequence, so two objects with the same members in a different order
    // are unequal.
    case Type::Object: return members_ == o.members_;
  }
  return false;
}

}  // namespace engine
