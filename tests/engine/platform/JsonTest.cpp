/*
 * Checks the Json type from text to value and back: parsing, typed reads, edits in code and
 * printing. Most checks compare a whole printed text, so member order and number kinds count as
 * well as values. The rest covers the limits: nesting depth, time for very large objects, and the
 * exact wording of errors. Parse throws JsonError, while TryParse returns a false result and fills
 * in the error text.
 */
#include "engine/platform/Json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

using engine::Json;
using engine::JsonError;

namespace {

TEST(Json, TextsReadAndPrintBackWithKindsAndMemberOrderKept) {
  struct Case {
    std::string text;
    std::string compact;  // empty: the same as the text
  } cases[] = {
      {R"({"z":1,"a":[true,false,null],"m":{"b":"x","a":2.5}})", ""},
      {R"({"int":3,"float":3.0,"neg":-7,"big":9007199254740993})", ""},
      {R"(  [ 1 , "t\u00e9\"\n" ]  )", "[1,\"t\xc3\xa9\\\"\\n\"]"},
      {"0.1", ""},
      {"\"\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Json j = Json::Parse(c.text);
    EXPECT_EQ(j.Dump(), c.compact.empty() ? c.text : c.compact);
    // The indented form is compared as a value, not as text, because its spacing differs from the
    // input.
    EXPECT_EQ(Json::Parse(j.Dump(2)), j);
  }
  Json kinds = Json::Parse(R"({"int":3,"float":3.0,"big":9007199254740993,"s":"x","list":[1,2]})");
  EXPECT_TRUE(kinds["int"].IsInteger());
  EXPECT_TRUE(kinds["float"].IsFloat());  // written with a fraction: stays a float
  // This is 2^53 + 1, the first whole number a double cannot hold; going through one would give
  // 9007199254740992.
  EXPECT_EQ(kinds["big"].AsInteger(), 9007199254740993);  // no trip through a double
  EXPECT_EQ(kinds["int"].AsDouble(), 3.0);
  EXPECT_EQ(kinds["list"][1].AsInteger(), 2);
  EXPECT_EQ(kinds["list"].size(), 2u);
  EXPECT_TRUE(kinds["missing"].IsNull());
  // Looked up after the [] read above, so it also shows that reading a missing name adds no
  // member.
  EXPECT_EQ(kinds.Find("missing"), nullptr);

  // Built in code: Set replaces in place, new members go last, Erase removes.
  Json built;
  // A default-built Json becomes an object with its first Set.
  built.Set("b", 1);
  built.Set("a", "x");
  // The new value is of another kind, yet "b" stays ahead of "a".
  built.Set("b", Json::Array({2.5, false}));
  EXPECT_EQ(built.Dump(), R"({"b":[2.5,false],"a":"x"})");
  EXPECT_TRUE(built.Erase("b"));
  EXPECT_FALSE(built.Erase("b"));
  EXPECT_EQ(built.Dump(), R"({"a":"x"})");
  EXPECT_EQ(built.Dump(2), "{\n  \"a\": \"x\"\n}");
  // A text that is not UTF-8 still prints.
  EXPECT_EQ(Json(std::string("a\xff")).Dump(), "\"a\xef\xbf\xbd\"");
}

TEST(Json, NestingIsBoundedAndManyMembersReadInLinearTime) {
  // Depth 2 gives [[1]] or {"a":{"a":1}}; the inner 1 does not count as a level.
  auto nested = [](int depth, char open, char close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open == '{' ? "{\"a\":" : "[";
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  // The limit itself is still accepted; one level more is refused below.
  EXPECT_TRUE(Json::TryParse(nested(Json::kMaxDepth, '[', ']')));
  EXPECT_TRUE(Json::TryParse(nested(Json::kMaxDepth, '{', '}')));
  // The two large depths would exhaust the stack of a parser that recursed without a bound, so the
  // refusal has to come while reading, not afterwards.
  for (int depth : {Json::kMaxDepth + 1, 20000, 200000}) {
    for (auto [open, close] : {std::pair{'[', ']'}, std::pair{'{', '}'}}) {
      SCOPED_TRACE(std::to_string(depth) + open);
      std::string error;
      EXPECT_FALSE(Json::TryParse(nested(depth, open, close), &error));
      EXPECT_NE(error.find("nested deeper than 256"), std::string::npos) << error;
    }
  }
  // A repeated name keeps its first place and takes the last value, as it always read.
  EXPECT_EQ(Json::Parse(R"({"a":1,"b":2,"a":3})").Dump(), R"({"a":3,"b":2})");

  // 200,000 members: a search of the members read so far for each new one takes minutes.
  std::string text = "{";
  constexpr int kKeys = 200000;
  // Builds {"k0":0,"k1":1,...} without spaces and with no comma before the first member, so that
  // the compact print can be compared with it directly.
  for (int i = 0; i < kKeys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  auto start = std::chrono::steady_clock::now();
  Json many = Json::Parse(text);
  std::string printed = many.Dump();
  // The time covers both parsing and printing, but not building the text.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(many.size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(many.Members().back().second.AsInteger(), kKeys - 1);
  EXPECT_EQ(printed, text);
  // The limit is wide so that a slow machine passes while quadratic work does not.
  EXPECT_LT(seconds, 20.0) << "read and printed in " << seconds << " s";
}

TEST(Json, MalformedTextsAndWrongKindsFailSayingWhy) {
  // In turn: a bare word for a name, a trailing comma, empty input, text after a complete value,
  // and an unclosed string.
  for (const char* text : {"{ not json", "[1,]", "", "{\"a\":1} extra", "\"open"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(Json::TryParse(text, &error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    // Callers may show this message, so it must not carry an exception's identifier.
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    EXPECT_THROW(Json::Parse(text), JsonError);
  }
  Json j = Json::Parse(R"({"n":1.5,"s":"x","a":[]})");
  struct Case {
    // Each read is wrapped in a lambda so that it runs, and throws, inside the try block below.
    std::function<void()> read;
    const char* message;
  } cases[] = {
      {[&] { j["n"].AsInteger(); }, "expected an integer, found a number"},
      {[&] { j["s"].AsDouble(); }, "expected a number, found a text"},
      {[&] { j["a"][0]; }, "index 0 is past the end of an array of 0"},
      {[&] { j["missing"].AsString(); }, "expected a text, found null"},
      {[&] { j["s"].Items(); }, "expected an array, found a text"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      // Reached only if the read did not throw.
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const JsonError& e) {
      // The whole message is compared, so rewording an error means changing the table too.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
