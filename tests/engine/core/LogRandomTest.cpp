// The engine log with its capture for tests, and the seedable random source.
#include <climits>
#include <set>

#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::Engine;
using engine::EngineOptions;
using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;
using engine::Random;

TEST(LogTest, CaptureHoldsExactLinesWithTheirLevels) {
  Engine eng;
  eng.log.echoToStderr = false;
  LogCapture capture(eng.log);
  eng.log.Info("Database written");
  eng.log.Warning("PhysicsConfig not found on the scene! Using default config.");
  eng.log.Error("Could not open Levels/level_3");
  EXPECT_EQ(capture.Lines(), (std::vector<LogLine>{{LogLevel::Info, "Database written"},
                                                   {LogLevel::Warning,
                                                    "PhysicsConfig not found on the scene! Using default config."},
                                                   {LogLevel::Error, "Could not open Levels/level_3"}}));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Database written"));
  EXPECT_FALSE(capture.Contains(LogLevel::Warning, "Database written"));  // the level counts
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "Database"));            // and so does every character
  EXPECT_TRUE(capture.ContainsPart(LogLevel::Error, "level_3"));
  EXPECT_EQ(capture.CountLevel(LogLevel::Warning), 1);
  eng.log.Info("Database written");
  // The capture keeps adding lines for as long as it lives, so the repeated line is counted along
  // with the first.
  EXPECT_EQ(capture.Count(LogLevel::Info, "Database written"), 2);
}

TEST(LogTest, CaptureSeesOnlyLinesWrittenWhileItLives) {
  Engine eng;
  eng.log.echoToStderr = false;
  eng.log.Info("before");
  // Held by pointer so that the capture can be ended by reset while the engine and its log live
  // on.
  auto outer = std::make_unique<LogCapture>(eng.log);
  {
    // Both captures receive "both". Ending the inner one at the brace must leave the outer
    // attached, which the line "outer only" proves.
    LogCapture inner(eng.log);
    eng.log.Info("both");
    EXPECT_EQ(inner.Lines().size(), 1u);
  }
  eng.log.Info("outer only");
  EXPECT_EQ(outer->Lines(), (std::vector<LogLine>{{LogLevel::Info, "both"}, {LogLevel::Info, "outer only"}}));
  outer.reset();
  eng.log.Info("after");  // no sink left to write to
}

TEST(RandomTest, IntegerRangesExcludeTheTop) {
  struct Case {
    int a, b;
  };
  // The pairs cover a range from zero, one across zero, one with a single value and one wholly
  // negative. For example, -2 and 2 allow -2, -1, 0 and 1, which is four values.
  for (const Case& c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}, Case{-7, -4}}) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
    Random rng(42);
    std::set<int> seen;
    // With at most four values to find, 2000 draws leave practically no chance of missing one, and
    // the fixed seed makes every run alike.
    for (int i = 0; i < 2000; ++i) {
      int v = rng.Range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a));  // every value below the top turns up
  }
  Random rng(1);
  EXPECT_EQ(rng.Range(5, 5), 5);  // an empty range gives its bottom
}

TEST(RandomTest, FullIntegerRangeStaysInRange) {
  Random rng(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    // The width of this range does not fit in an int, so a plain b - a would overflow. Seeing both
    // signs shows that the draws are not stuck in one half.
    int v = rng.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, FloatRangesStayWithinBothEnds) {
  Random rng(9);
  for (int i = 0; i < 5000; ++i) {
    float v = rng.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    // The top is allowed for floats, unlike the integer ranges, so the check is "at most" and not
    // "below".
    ASSERT_LE(v, 2.5f);
    float u = rng.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_FLOAT_EQ(rng.Range(3.0f, 3.0f), 3.0f);  // a range of one point is that point
}

TEST(RandomTest, SameSeedSameSequence) {
  // Even turns draw an integer and odd turns a float, so the comparison covers both kinds of draw
  // and how they share one sequence. Integers below 1000 convert to float exactly, so comparing
  // with equality is sound.
  auto draw = [](Random& r) {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) out.push_back(i % 2 ? r.Range(0.0f, 1.0f) : static_cast<float>(r.Range(0, 1000)));
    return out;
  };
  Random a(123), b(123), c(124);
  std::vector<float> first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  // By now 20 draws have been taken from a, so it matches the first list only if Seed resets the
  // whole state.
  a.Seed(123);  // reseeding starts the sequence again
  EXPECT_EQ(draw(a), first);

  // The engine's source is seeded from its options.
  EngineOptions options;
  options.seed = 123;
  Engine e1(options);
  Random fresh(123);
  // Equal sequences also show that building the engine takes no draw from its own source.
  EXPECT_EQ(draw(e1.random), draw(fresh));
}

}  // namespace
}  // namespace coretest
