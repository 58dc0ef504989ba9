#pragma once
// A JSON value: null, true or false, an integer, a floating-point number, a text, an array or
// an object whose members keep their order. The input action map, the preference store and the
// run outcomes are read and written through it; the parser and the printer live in Json.cpp,
// so this header stays light for everything that includes it.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Malformed text, or a read of a value as a kind it is not.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Json {
 public:
  enum class Type { Null, Bool, Integer, Float, String, Array, Object };
  using Member = std::pair<std::string, Json>;

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool value) : type_(Type::Bool), bool_(value) {}
  Json(int value) : type_(Type::Integer), integer_(value) {}
  Json(int64_t value) : type_(Type::Integer), integer_(value) {}
  Json(double value) : type_(Type::Float), float_(value) {}
  Json(std::string value) : type_(Type::String), string_(std::move(value)) {}
  Json(std::string_view value) : Json(std::string(value)) {}
  Json(const char* value) : Json(std::string(value)) {}
  static Json Array(std::vector<Json> items = {});
  static Json Object();

  // Arrays and objects nested deeper than this make a text malformed: a value read from a file
  // can never take the reader (or the value's own teardown) down the stack without end.
  static constexpr int kMaxDepth = 256;

  // The value of a whole text; throws JsonError saying where it is malformed. Reading takes
  // time in proportion to the text, however many members an object has.
  static Json Parse(std::string_view text);
  // The same without throwing: none for a malformed text, with the reason in `error`.
  static std::optional<Json> TryParse(std::string_view text, std::string* error = nullptr);
  // One line without spaces, or with `indent` spaces per level of nesting.
  std::string Dump(int indent = -1) const;

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsBool() const { return type_ == Type::Bool; }
  bool IsInteger() const { return type_ == Type::Integer; }
  bool IsFloat() const { return type_ == Type::Float; }
  bool IsNumber() const { return IsInteger() || IsFloat(); }
  bool IsString() const { return type_ == Type::String; }
  bool IsArray() const { return type_ == Type::Array; }
  bool IsObject() const { return type_ == Type::Object; }

  // Typed reads; each throws JsonError for a value of another kind. A number reads as a double
  // whether it was written with a fraction or not; AsInteger takes integers only.
  bool AsBool() const;
  int64_t AsInteger() const;
  double AsDouble() const;
  const std::string& AsString() const;

  // Arrays. size() counts elements (members for an object, 0 for the other kinds).
  size_t size() const;
  const std::vector<Json>& Items() const;  // throws unless an array
  const Json& operator[](size_t index) const;  // throws unless an array long enough
  void Push(Json value);  // turns a null into an array

  // Objects. A missing member reads as null through operator[].
  const std::vector<Member>& Members() const;  // throws unless an object
  const Json* Find(std::string_view key) const;  // none when missing or not an object
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  const Json& operator[](std::string_view key) const;
  // Replaces the member or adds it at the end; turns a null into an object.
  Json& Set(std::string_view key, Json value);
  bool Erase(std::string_view key);

  bool operator==(const Json& other) const;

 private:
  friend class JsonReader;
  [[noreturn]] void Mismatch(const char* wanted) const;

  Type type_ = Type::Null;
  bool bool_ = false;
  int64_t integer_ = 0;
  double float_ = 0.0;
  std::string string_;
  std::vector<Json> items_;
  std::vector<Member> members_;
};

}  // namespace engine
