#pragma once
// How a record type maps to a table, described once in code: the table name, the columns in
// declaration order with the members they map, their SQL types and the primary key. Only
// these compiled names ever reach SQL text; values always go through bound parameters.
//
//   const Table<UserInfo>& DescribeTable(const UserInfo*) {
//     static const Table<UserInfo> table("UserInfo", {
//         Col<&UserInfo::Id>("Id", kPrimaryKey),
//         Col<&UserInfo::Gold>("Gold"),
//     });
//     return table;
//   }
//
// The mapper finds a record type's description through that overload (argument-dependent
// lookup on the record's namespace).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/db/Connection.h"

namespace engine::db {

// Column types: 32-bit integers and enumerations are "integer", 64-bit integers "bigint",
// strings "varchar".
enum class SqlType { Integer, BigInt, Varchar };

constexpr std::string_view SqlTypeName(SqlType t) {
  switch (t) {
    case SqlType::Integer: return "integer";
    case SqlType::BigInt: return "bigint";
    case SqlType::Varchar: return "varchar";
  }
  return "integer";
}

// The column is the table's integer primary key; the database assigns it on insert and never
// reuses a value (autoincrement).
inline constexpr bool kPrimaryKey = true;

// The values an integer column may hold, as a record read back is given them.
struct ValueRange {
  int64_t min;
  int64_t max;
};

template <class T>
struct Column {
  std::string_view name;
  SqlType type;
  bool primaryKey;
  const void* member;  // identity of the mapped member, for filters
  Value (*get)(const T&);
  void (*set)(T&, const Value&);
  // An integer column's valid values: its member's whole range unless narrowed by In(). A
  // stored value outside is read as the nearest end (never wrapped round into the member).
  ValueRange range;
  // Narrower values that hang on the row's other columns (read first); none when unused.
  ValueRange (*rowRange)(const T&) = nullptr;

  Column In(int64_t min, int64_t max) && {
    range = {min, max};
    return std::move(*this);
  }
  Column In(ValueRange (*byRow)(const T&)) && {
    rowRange = byRow;
    return std::move(*this);
  }
};

namespace detail {

template <class C, class F>
struct MemberPointer {
  using Class = C;
  using Field = F;
};
template <class C, class F>
MemberPointer<C, F> DeduceMember(F C::*);

template <auto M>
struct MemberTag {
  static constexpr char tag = 0;
};

template <class F>
constexpr bool kIsText = std::is_same_v<F, std::string>;
template <class F>
constexpr bool kIsInteger = std::is_integral_v<F> || std::is_enum_v<F>;

template <class F>
constexpr SqlType SqlTypeOf() {
  static_assert(kIsText<F> || kIsInteger<F>, "column members are integers, enumerations or strings");
  if constexpr (kIsText<F>) {
    return SqlType::Varchar;
  } else {
    return sizeof(F) > 4 ? SqlType::BigInt : SqlType::Integer;
  }
}

template <class F>
constexpr ValueRange RangeOf() {
  if constexpr (kIsText<F>) {
    return {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  } else {
    using I = typename std::conditional_t<std::is_enum_v<F>, std::underlying_type<F>, std::type_identity<F>>::type;
    return {static_cast<int64_t>(std::numeric_limits<I>::min()),
            static_cast<int64_t>(std::min<uint64_t>(std::numeric_limits<I>::max(), std::numeric_limits<int64_t>::max()))};
  }
}

template <class F>
Value ToValue(const F& field) {
  if constexpr (kIsText<F>) {
    return field;
  } else if constexpr (std::is_enum_v<F>) {
    return static_cast<int64_t>(static_cast<std::underlying_type_t<F>>(field));
  } else {
    return static_cast<int64_t>(field);
  }
}

template <class F>
void FromValue(F& field, const Value& value) {
  if constexpr (kIsText<F>) {
    if (auto* s = std::get_if<std::string>(&value)) field = *s;
    else if (auto* i = std::get_if<int64_t>(&value)) field = std::to_string(*i);
    else field.clear();
  } else {
    int64_t i = 0;
    if (auto* p = std::get_if<int64_t>(&value)) i = *p;
    else if (auto* s = std::get_if<std::string>(&value)) i = std::strtoll(s->c_str(), nullptr, 10);
    constexpr ValueRange whole = RangeOf<F>();
    i = std::clamp(i, whole.min, whole.max);
    if constexpr (std::is_enum_v<F>) field = static_cast<F>(static_cast<std::underlying_type_t<F>>(i));
    else field = static_cast<F>(i);
  }
}

// A programming error in a description: stop at once, in every build.
[[noreturn]] inline void BadDescription(std::string_view what, std::string_view name) {
  std::fprintf(stderr, "record description: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(name.size()), name.data());
  std::abort();
}

constexpr bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

}  // namespace detail

template <auto M>
using ClassOf = typename decltype(detail::DeduceMember(M))::Class;
template <auto M>
using FieldOf = typename decltype(detail::DeduceMember(M))::Field;

// The column of member M; its SQL type follows the member's type.
template <auto M>
Column<ClassOf<M>> Col(std::string_view name, bool primaryKey = false) {
  using C = ClassOf<M>;
  using F = FieldOf<M>;
  if (primaryKey && !detail::kIsInteger<F>) detail::BadDescription("primary key must be an integer", name);
  return Column<C>{
      name,
      detail::SqlTypeOf<F>(),
      primaryKey,
      &detail::MemberTag<M>::tag,
      [](const C& r) -> Value { return detail::ToValue(r.*M); },
      [](C& r, const Value& v) { detail::FromValue(r.*M, v); },
      detail::RangeOf<F>(),
  };
}

// A quoted SQL identifier; names come only from descriptions, which are checked to be plain.
inline std::string Quoted(std::string_view name) {
  std::string q;
  q.reserve(name.size() + 2);
  q.push_back('"');
  q.append(name);
  q.push_back('"');
  return q;
}

template <class T>
class Table {
 public:
  Table(std::string_view name, std::vector<Column<T>> columns) : name_(name), columns_(std::move(columns)) {
    if (!detail::IsIdentifier(name_)) detail::BadDescription("bad table name", name_);
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Column<T>& c = columns_[i];
      if (!detail::IsIdentifier(c.name)) detail::BadDescription("bad column name", c.name);
      for (size_t j = 0; j < i; ++j)
        if (columns_[j].name == c.name) detail::BadDescription("column named twice", c.name);
      if (c.primaryKey) {
        if (key_ >= 0) detail::BadDescription("two primary keys in", name_);
        key_ = static_cast<int>(i);
      }
    }
    BuildSql();
  }

  const std::string& Name() const { return name_; }
  const std::vector<Column<T>>& Columns() const { return columns_; }
  // Index of the primary key column, or -1 for a table without one.
  int KeyIndex() const { return key_; }
  const Column<T>* Key() const { return key_ >= 0 ? &columns_[static_cast<size_t>(key_)] : nullptr; }
  // Index of the column mapping the member with this identity, or -1.
  int IndexOf(const void* member) const {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (columns_[i].member == member) return static_cast<int>(i);
    return -1;
  }
  // The column definition used in CREATE TABLE and ALTER TABLE.
  std::string ColumnDefinition(const Column<T>& c) const {
    std::string d = Quoted(c.name) + " " + std::string(SqlTypeName(c.type));
    if (c.primaryKey) d += " primary key autoincrement not null";
    return d;
  }

  // Statement texts, made once from the description.
  const std::string& CreateSql() const { return createSql_; }
  const std::string& SelectSql() const { return selectSql_; }  // "SELECT <all columns> FROM <table>"
  const std::string& InsertSql() const { return insertSql_; }  // every column but the key
  const std::string& UpdateSql() const { return updateSql_; }  // every column but the key, by key
  const std::string& DeleteSql() const { return deleteSql_; }  // by key

 private:
  void BuildSql() {
    std::string table = Quoted(name_);
    std::string defs, all, insertCols, insertParams, sets;
    for (const Column<T>& c : columns_) {
      defs += (defs.empty() ? "" : ", ") + ColumnDefinition(c);
      all += (all.empty() ? "" : ", ") + Quoted(c.name);
      if (c.primaryKey) continue;
      insertCols += (insertCols.empty() ? "" : ", ") + Quoted(c.name);
      insertParams += insertParams.empty() ? "?" : ", ?";
      sets += (sets.empty() ? "" : ", ") + Quoted(c.name) + " = ?";
    }
    createSql_ = "CREATE TABLE IF NOT EXISTS " + table + " (" + defs + ")";
    selectSql_ = "SELECT " + all + " FROM " + table;
    insertSql_ = insertCols.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                    : "INSERT INTO " + table + " (" + insertCols + ") VALUES (" + insertParams + ")";
    if (const Column<T>* k = Key()) {
      updateSql_ = "UPDATE " + table + " SET " + sets + " WHERE " + Quoted(k->name) + " = ?";
      deleteSql_ = "DELETE FROM " + table + " WHERE " + Quoted(k->name) + " = ?";
    }
  }

  std::string name_;
  std::vector<Column<T>> columns_;
  int key_ = -1;
  std::string createSql_, selectSql_, insertSql_, updateSql_, deleteSql_;
};

// The description of record type T, found by argument-dependent lookup.
template <class T>
const Table<T>& TableOf() {
  return DescribeTable(static_cast<const T*>(nullptr));
}

}  // namespace engine::db
